// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The device intents: what every tap, slider and menu command asks of the
// store. Each looks its device up afresh, ends silently when a guard fails,
// edits the device optimistically so the screens follow at once, and hands
// the service call to the command road with that edit, which stays over the
// server's reports until the device's commands have settled: so the next
// click of a control steps from the value the user set last. Payloads keep
// integers and reals apart ("brightness_pct" and "color_temp_kelvin"
// integers, "temperature" a real), as the server's reports are compared with
// them by type.

#include "store/HomeAssistantStore.h"

#include "model/L10n.h"
#include "store/auth/SensitiveActionGate.h"
#include "store/commands/ClimateTargetTemperature.h"
#include "store/models/DeviceListModel.h"

#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kLight = u"light"_s;
const QString kClimate = u"climate"_s;
const QString kTurnOn = u"turn_on"_s;
const QString kTurnOff = u"turn_off"_s;
const QString kOffMode = u"off"_s;

using Control = OutstandingEdits::Control;

QVariantMap entityPayload(const QString &id)
{
    return {{u"entity_id"_s, id}};
}

QVariantMap entityPayload(const QString &id, const QString &key, const QVariant &value)
{
    return {{u"entity_id"_s, id}, {key, value}};
}

// A slider's percentage as sent: negative gives 0, otherwise at most 100,
// rounded half away from zero (0.5 -> 1, 99.5 -> 100).
int brightnessPercent(double percentage)
{
    if (percentage < 0)
        return 0;
    return int(std::round(std::min(percentage, 100.0)));
}

bool isRoomPowerDomain(HADomain domain)
{
    return domain == HADomain::Light || domain == HADomain::Switch || domain == HADomain::Fan;
}

} // namespace

HomeAssistantStore::EditBatch::EditBatch(HomeAssistantStore &store) : m_store(store)
{
    ++m_store.m_editBatchDepth;
}

HomeAssistantStore::EditBatch::~EditBatch()
{
    if (--m_store.m_editBatchDepth == 0 && std::exchange(m_store.m_editsUnpublished, false))
        m_store.devicesPublished();
}

std::optional<HADeviceItem> HomeAssistantStore::controllable(const QString &id) const
{
    const HADeviceItem *found = m_devices->find(id);
    if (!found || !found->canControl())
        return std::nullopt;
    return *found;
}

// --- Power ---

void HomeAssistantStore::requestToggle(const HADeviceItem &given)
{
    const HADeviceItem *found = m_devices->find(given.id);
    if (!found || !found->canToggle())
        return;
    const HADeviceItem device = *found;
    if (m_sensitiveActions->intercept(device))
        return;
    setPower(device.id, !device.isOn, false);
}

void HomeAssistantStore::toggleDevice(const QString &id)
{
    if (const HADeviceItem *found = m_devices->find(id))
        requestToggle(*found);
}

void HomeAssistantStore::setPower(const QString &id, bool on, bool authenticated)
{
    const HADeviceItem *found = m_devices->find(id);
    if (!found || !found->canToggle())
        return;
    const HADeviceItem device = *found;

    QString domain = HADomains::rawValue(device.domain);
    QString service = on ? kTurnOn : kTurnOff;
    bool editsPower = true;
    switch (device.domain) {
    case HADomain::Script:
        service = kTurnOn; // a script runs whatever its state
        editsPower = false;
        break;
    case HADomain::Cover:
        // Covers and locks show what the server reports, never a guess.
        service = on ? u"open_cover"_s : u"close_cover"_s;
        editsPower = false;
        break;
    case HADomain::Lock:
        service = on ? u"unlock"_s : u"lock"_s;
        editsPower = false;
        break;
    case HADomain::Climate:
        // A thermostat with modes is switched through them: on is its first
        // mode that is not "off".
        if (on) {
            const auto mode = std::find_if(device.climate->hvacModes.cbegin(), device.climate->hvacModes.cend(),
                                           [](const QString &m) { return m != kOffMode; });
            if (mode != device.climate->hvacModes.cend()) {
                setClimateMode(id, *mode);
                return;
            }
        } else if (device.climate->hvacModes.contains(kOffMode)) {
            setClimateMode(id, kOffMode);
            return;
        }
        break;
    default:
        break;
    }

    if (editsPower)
        editAndEnqueue(id, {Control::Power, [on](HADeviceItem &d) { d.isOn = on; }}, domain, service, entityPayload(id),
                       false, authenticated);
    else
        enqueue(id, domain, service, entityPayload(id), false, authenticated);
}

// --- Lights ---

void HomeAssistantStore::setBrightness(const QString &id, double percentage)
{
    const std::optional<HADeviceItem> device = controllable(id);
    if (!device || !device->supportsBrightness || !std::isfinite(percentage))
        return;
    const int value = brightnessPercent(percentage);
    const auto edit = [value](HADeviceItem &d) {
        d.brightnessPct = value;
        d.isOn = value > 0;
    };
    if (value == 0)
        editAndEnqueue(id, {Control::Brightness, edit}, kLight, kTurnOff, entityPayload(id), false);
    else
        editAndEnqueue(id, {Control::Brightness, edit}, kLight, kTurnOn, entityPayload(id, u"brightness_pct"_s, value),
                       true);
}

void HomeAssistantStore::setColorTemperature(const QString &id, qint64 kelvin)
{
    const std::optional<HADeviceItem> device = controllable(id);
    if (!device || !device->supportsColorTemperature)
        return;
    // Raised to the minimum first, so the maximum wins in an inverted range.
    qint64 clamped = std::max(kelvin, device->lightExtras->minKelvin);
    clamped = std::min(clamped, device->lightExtras->maxKelvin);
    const auto edit = [clamped](HADeviceItem &d) {
        HALightExtras &extras = d.lightExtras.edit();
        extras.colorTempKelvin = clamped;
        extras.activePresetId.reset();
        d.isOn = true;
    };
    editAndEnqueue(id, {Control::WhiteTemperature, edit}, kLight, kTurnOn,
                   entityPayload(id, u"color_temp_kelvin"_s, clamped), true);
}

void HomeAssistantStore::setCustomRGB(const QString &id, const RGBColor &color)
{
    const std::optional<HADeviceItem> device = controllable(id);
    if (!device || !device->supportsRGB)
        return;
    const auto edit = [color](HADeviceItem &d) {
        d.rgbColor = color;
        HALightExtras &extras = d.lightExtras.edit();
        extras.colorTempKelvin.reset();
        extras.activePresetId.reset();
        d.isOn = true;
    };
    const QVariantList rgb{int(color.red()), int(color.green()), int(color.blue())};
    editAndEnqueue(id, {Control::Color, edit}, kLight, kTurnOn, entityPayload(id, u"rgb_color"_s, rgb), true);
}

void HomeAssistantStore::applyColorPreset(const QString &id, const HAColorPreset &preset)
{
    if (preset.kelvin)
        setColorTemperature(id, *preset.kelvin);
    else
        setCustomRGB(id, preset.rgb);
}

void HomeAssistantStore::setEffect(const QString &id, const QString &effect)
{
    const std::optional<HADeviceItem> device = controllable(id);
    if (!device || !device->lightExtras->availableEffects.contains(effect))
        return;
    const auto edit = [effect](HADeviceItem &d) {
        d.lightExtras.edit().activeEffect = effect;
        d.isOn = true;
    };
    editAndEnqueue(id, {Control::Effect, edit}, kLight, kTurnOn, entityPayload(id, u"effect"_s, effect), false);
}

// --- Climate ---

void HomeAssistantStore::setClimateMode(const QString &id, const QString &mode)
{
    const std::optional<HADeviceItem> device = controllable(id);
    if (!device || !device->climate->hvacModes.contains(mode))
        return;
    const auto edit = [mode](HADeviceItem &d) {
        d.climate.edit().hvacMode = mode;
        d.isOn = mode != kOffMode;
    };
    editAndEnqueue(id, {Control::ClimateMode, edit}, kClimate, u"set_hvac_mode"_s,
                   entityPayload(id, u"hvac_mode"_s, mode), false);
}

void HomeAssistantStore::setClimateFan(const QString &id, const QString &fanMode)
{
    const std::optional<HADeviceItem> device = controllable(id);
    if (!device || !device->climate->fanModes.contains(fanMode))
        return;
    const auto edit = [fanMode](HADeviceItem &d) { d.climate.edit().fanMode = fanMode; };
    editAndEnqueue(id, {Control::ClimateFan, edit}, kClimate, u"set_fan_mode"_s,
                   entityPayload(id, u"fan_mode"_s, fanMode), false);
}

void HomeAssistantStore::setClimateTemperature(const QString &id, double value)
{
    const HADeviceItem *device = m_devices->find(id);
    if (!device || device->domain != HADomain::Climate || device->availability != HAAvailability::Available ||
        device->isTransitioning() || !std::isfinite(value))
        return;
    // Cut to the step's decimals, so what is shown, sent and reported back
    // is the same number (21.5, never 21.500000000000004).
    const double target = ClimateTargetTemperature::computed(
        value, device->climate->temperatureStep, device->climate->minTemperature, device->climate->maxTemperature);
    const auto edit = [target](HADeviceItem &d) { d.climate.edit().targetTemperature = target; };
    editAndEnqueue(id, {Control::ClimateTarget, edit}, kClimate, u"set_temperature"_s,
                   entityPayload(id, u"temperature"_s, target), true);
}

// --- Scenes ---

void HomeAssistantStore::activateScene(const QString &sceneId)
{
    const QList<HASceneItem> &all = scenes();
    if (std::none_of(all.cbegin(), all.cend(), [&sceneId](const HASceneItem &scene) { return scene.id == sceneId; }))
        return;
    enqueue(sceneId, u"scene"_s, kTurnOn, entityPayload(sceneId), false, false);
}

// --- Favourites ---

void HomeAssistantStore::toggleFavorite(const QString &id)
{
    const HADeviceItem *device = m_devices->find(id);
    if (!device)
        return;
    const bool favorite = !device->isFavorite;
    m_settings->setFavorite(id, favorite);
    mutateDevice(id, [favorite](HADeviceItem &d) { d.isFavorite = favorite; });
    // A rollback to the last reported state keeps the choice.
    m_confirmedDevices.editReported(id, [favorite](HADeviceItem &d) { d.isFavorite = favorite; });
}

// --- Rooms and the whole home ---

void HomeAssistantStore::setRoomPower(const HARoom &room, bool on)
{
    const bool favorites = room.id == HARoom::favoritesId;
    QStringList selected;
    for (const HADeviceItem &device : devices()) {
        if (!isRoomPowerDomain(device.domain) || !device.canControl())
            continue;
        if (favorites ? device.isFavorite : device.room.id == room.id)
            selected.append(device.id);
    }
    const EditBatch batch(*this);
    for (const QString &id : std::as_const(selected))
        setPower(id, on, false);
}

void HomeAssistantStore::requestTurnOffAllLights()
{
    if (!m_settings->confirmTurnOffAll() || figures().activeLightsCount == 0) {
        turnOffAllLights();
        return;
    }
    const qint64 epoch = m_sessionEpoch;
    QPointer<HomeAssistantStore> self(this);
    m_view->setPendingConfirmation(ConfirmationRequest{
        .id = QUuid::createUuid(),
        .title = L10n::t(u"Apagar todas as luzes?"_s, u"Turn off all lights?"_s),
        .message = L10n::t(u"Aplica-se a todas as luzes disponíveis, em todos os cômodos."_s,
                           u"Applies to all available lights in every room."_s),
        .confirmTitle = L10n::t(u"Apagar luzes"_s, u"Turn off lights"_s),
        .action =
            [self, epoch] {
                if (self && self->m_sessionEpoch == epoch)
                    self->turnOffAllLights();
            },
        .isDestructive = true,
    });
}

void HomeAssistantStore::turnOffAllLights()
{
    QStringList lights;
    for (const HADeviceItem &device : devices()) {
        if (device.domain == HADomain::Light && device.availability == HAAvailability::Available &&
            !device.isTransitioning())
            lights.append(device.id);
    }
    const EditBatch batch(*this);
    for (const QString &id : std::as_const(lights))
        setPower(id, false, false);
}
