// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/DeviceDetailController.h"

#include "model/HAColorPreset.h"
#include "store/HomeAssistantStore.h"
#include "store/StoreObservers.h"
#include "store/state/ViewState.h"
#include "ui/kit/L10nBinding.h"

DeviceDetailController::DeviceDetailController(QObject *parent) : QObject(parent)
{
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, &DeviceDetailController::refresh);
    refresh();
}

void DeviceDetailController::setStore(HomeAssistantStore *store)
{
    if (!StoreObservers::follow(m_store, store, this))
        return;
    if (m_store) {
        // The language arrives through the language binding.
        for (auto signal : {&HomeAssistantStore::devicesChanged, &HomeAssistantStore::commandStatusesChanged})
            connect(m_store, signal, this, &DeviceDetailController::refresh);
    }
    Q_EMIT storeChanged();
    refresh();
}

void DeviceDetailController::setDeviceId(const QString &id)
{
    if (id == m_deviceId)
        return;
    m_deviceId = id;
    m_picked = {};
    Q_EMIT deviceIdChanged();
    refresh();
}

QColor DeviceDetailController::hueColor() const
{
    const RGBColor pure = DetailRules::colorAt({m_spectrum.hue, 1.0, 1.0});
    return QColor::fromRgb(int(pure.red()), int(pure.green()), int(pure.blue()));
}

std::optional<HADeviceItem> DeviceDetailController::current() const
{
    if (!m_store || m_deviceId.isEmpty())
        return std::nullopt;
    return m_store->device(m_deviceId);
}

std::optional<HADeviceItem> DeviceDetailController::controllable() const
{
    std::optional<HADeviceItem> device = current();
    if (device && DetailRules::controlsDisabled(*device))
        return std::nullopt;
    return device;
}

void DeviceDetailController::refresh()
{
    const std::optional<HADeviceItem> device = current();
    std::optional<QString> statusLabel;
    bool failed = false;
    if (m_store && device) {
        const auto status = m_store->commandStatuses().constFind(device->id);
        if (status != m_store->commandStatuses().cend()) {
            statusLabel = status->label();
            failed = status->kind() == DeviceCommandStatus::Kind::Failed;
        }
    }

    const DeviceDetail page = DeviceDetail::forDevice(device, statusLabel, failed);
    const LightDetail light = device ? LightDetail::forDevice(*device, HAColorPreset::defaultPresets()) : LightDetail();
    const ClimateDetail climate = device ? ClimateDetail::forDevice(*device) : ClimateDetail();
    const DetailRules::SpectrumPoint spectrum =
        device ? DetailRules::spectrumPoint(device->rgbColor, m_picked) : DetailRules::SpectrumPoint();

    if (page != m_page) {
        m_page = page;
        Q_EMIT pageChanged();
    }
    if (light != m_light) {
        m_light = light;
        Q_EMIT lightChanged();
    }
    if (climate != m_climate) {
        m_climate = climate;
        Q_EMIT climateChanged();
    }
    if (spectrum != m_spectrum) {
        m_spectrum = spectrum;
        Q_EMIT spectrumChanged();
    }
}

// --- The page ---

void DeviceDetailController::close()
{
    if (m_store)
        m_store->view()->setSelectedDeviceForDetail(std::nullopt);
}

void DeviceDetailController::togglePower()
{
    const std::optional<HADeviceItem> device = current();
    if (!device)
        return;
    const DetailRules::PowerAction action = DetailRules::powerAction(*device);
    switch (action.kind) {
    case DetailRules::PowerAction::Kind::SetClimateMode:
        m_store->setClimateMode(device->id, action.mode);
        break;
    case DetailRules::PowerAction::Kind::Toggle:
        m_store->requestToggle(*device);
        break;
    }
}

void DeviceDetailController::toggleFavorite()
{
    if (m_store && current())
        m_store->toggleFavorite(m_deviceId);
}

void DeviceDetailController::retry()
{
    if (m_store && current())
        m_store->retryCommand(m_deviceId);
}

// --- Light ---

void DeviceDetailController::setBrightness(double percentage)
{
    if (controllable())
        m_store->setBrightness(m_deviceId, percentage);
}

void DeviceDetailController::setKelvin(double value)
{
    if (controllable())
        m_store->setColorTemperature(m_deviceId, DetailRules::kelvinFromSlider(value));
}

void DeviceDetailController::stepKelvin(int direction)
{
    if (const std::optional<HADeviceItem> device = controllable())
        m_store->setColorTemperature(m_deviceId, DetailRules::steppedKelvin(*device, direction));
}

void DeviceDetailController::applyWhitePreset(int index)
{
    const std::optional<HADeviceItem> device = controllable();
    if (!device)
        return;
    const QList<HAColorPreset> presets = DetailRules::whitePresets(*device, HAColorPreset::defaultPresets());
    if (index >= 0 && index < presets.size())
        m_store->applyColorPreset(m_deviceId, presets.at(index));
}

void DeviceDetailController::applyColorPreset(int index)
{
    if (!controllable())
        return;
    const QList<HAColorPreset> presets = DetailRules::colorPresets(HAColorPreset::defaultPresets());
    if (index >= 0 && index < presets.size())
        m_store->applyColorPreset(m_deviceId, presets.at(index));
}

void DeviceDetailController::pick(const DetailRules::SpectrumPoint &point)
{
    if (!controllable())
        return;
    m_picked = point;
    m_store->setCustomRGB(m_deviceId, DetailRules::colorAt(point));
    // The store may refuse or keep the colour it had: the picker follows the
    // light either way.
    refresh();
}

void DeviceDetailController::pickOnSquare(double x, double y, double width, double height)
{
    pick(DetailRules::squarePoint(m_spectrum, x, y, width, height));
}

void DeviceDetailController::pickOnHueBar(double x, double width)
{
    pick(DetailRules::hueBarPoint(m_spectrum, x, width));
}

void DeviceDetailController::stepColor(int hueSteps, int saturationSteps, int valueSteps)
{
    pick(DetailRules::steppedPoint(m_spectrum, hueSteps, saturationSteps, valueSteps));
}

void DeviceDetailController::chooseEffect(int index)
{
    const std::optional<HADeviceItem> device = controllable();
    if (device && index >= 0 && index < device->lightExtras->availableEffects.size())
        m_store->setEffect(m_deviceId, device->lightExtras->availableEffects.at(index));
}

// --- Climate ---

void DeviceDetailController::stepTarget(int direction)
{
    const std::optional<HADeviceItem> device = controllable();
    if (!device)
        return;
    const bool allowed =
        direction < 0 ? DetailRules::canDecreaseTarget(*device) : DetailRules::canIncreaseTarget(*device);
    if (const std::optional<double> target = DetailRules::steppedTarget(*device, direction); allowed && target)
        m_store->setClimateTemperature(m_deviceId, *target);
}

void DeviceDetailController::chooseMode(int index)
{
    const std::optional<HADeviceItem> device = controllable();
    if (device && index >= 0 && index < device->climate->hvacModes.size())
        m_store->setClimateMode(m_deviceId, device->climate->hvacModes.at(index));
}

void DeviceDetailController::chooseFan(int index)
{
    const std::optional<HADeviceItem> device = controllable();
    if (device && index >= 0 && index < device->climate->fanModes.size())
        m_store->setClimateFan(m_deviceId, device->climate->fanModes.at(index));
}
