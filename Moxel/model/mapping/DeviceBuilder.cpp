// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/DeviceBuilder.h"

#include "model/DisplayName.h"
#include "model/HAJson.h"
#include "model/HAStatusText.h"
#include "model/Numbers.h"
#include "model/mapping/DeviceOrder.h"
#include "model/mapping/HAEntityIcons.h"
#include "model/mapping/NumericState.h"
#include "model/mapping/StateKeys.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace HAMapping {

namespace {

using A = EntityAttribute;

const QString kUnit = u"unit_of_measurement"_s;

bool isOffState(const QString &state)
{
    return state == "off"_L1 || state == "unknown"_L1 || state == "unavailable"_L1;
}

// "rgb_color" when it is three whole numbers (each limited to 0...255), else
// daylight or warm white by "color_temp_kelvin", else nothing.
std::optional<RGBColor> rgbOf(const EntityAttributes &attrs)
{
    if (const auto rgb = HAJson::integerList(attrs.value(A::RGBColor)); rgb && rgb->size() == 3)
        return RGBColor(rgb->at(0), rgb->at(1), rgb->at(2));
    if (const auto kelvin = HAJson::number(attrs.value(A::ColorTempKelvin)))
        return *kelvin >= 4500 ? RGBColor::daylight : RGBColor::warmWhite;
    return std::nullopt;
}

// The first of the power attributes that holds a number, in whole watts.
std::optional<qint64> powerWattsOf(const EntityAttributes &attrs)
{
    for (const A key : {A::CurrentConsumption, A::Power, A::CurrentPowerW, A::PowerConsumption}) {
        if (const auto watts = HAJson::number(attrs.value(key)))
            return Numbers::roundedToInteger(*watts);
    }
    return std::nullopt;
}

HADeviceItem baseRecord(const ShownEntity &entity, const HARoom &room, const QString &icon, bool isOn)
{
    return HADeviceItem::baseRecord(entity.id, entity.name, entity.domain, room, icon, isOn);
}

// What the light's "supported_color_modes" offer.
struct ColorModes {
    bool rgb = false;
    bool colorTemperature = false;
    bool brightness = false;
};

ColorModes colorModesOf(const EntityAttributes &attrs)
{
    ColorModes modes;
    for (const QString &mode : HAJson::textList(attrs.value(A::SupportedColorModes)).value_or(QStringList())) {
        if (mode == "hs"_L1 || mode == "rgb"_L1 || mode == "rgbw"_L1 || mode == "rgbww"_L1 || mode == "xy"_L1)
            modes.rgb = true;
        else if (mode == "color_temp"_L1)
            modes.colorTemperature = true;
        else if (mode == "brightness"_L1)
            modes.brightness = true;
    }
    return modes;
}

HADeviceItem makeLight(const ShownEntity &entity, const HARoom &room)
{
    const EntityAttributes &attrs = entity.attributes;
    const bool on = entity.state == "on"_L1;
    const ColorModes modes = colorModesOf(attrs);
    const bool colorMode = modes.rgb || modes.colorTemperature;

    HADeviceItem device = baseRecord(entity, room, HAEntityIcons::iconForLight(entity.id, entity.name), on);
    device.supportsColor = colorMode;
    device.supportsBrightness = colorMode || modes.brightness;
    device.supportsRGB = modes.rgb;
    device.supportsColorTemperature = modes.colorTemperature;

    const double raw = HAJson::number(attrs.value(A::Brightness)).value_or(on ? 255.0 : 0.0);
    device.brightnessPct = on ? Numbers::clamp(raw / 255.0 * 100.0, 0.0, 100.0) : 0.0;

    HALightExtras &extras = device.lightExtras.edit();
    extras.availableEffects = HAJson::textList(attrs.value(A::EffectList)).value_or(QStringList());
    extras.activeEffect = attrs.text(u"effect"_s).value_or(u"off"_s);

    const bool isGroup = entity.members.has_value();
    device.isFavorite = !isBacklight(entity.id) && (isGroup || colorMode);

    device.rgbColor = rgbOf(attrs).value_or(device.rgbColor);
    if (const auto kelvin = HAJson::number(attrs.value(A::ColorTempKelvin)))
        extras.colorTempKelvin = Numbers::truncatedToInteger(*kelvin);
    device.powerWatts = powerWattsOf(attrs);
    extras.minKelvin = HAJson::integer(attrs.value(A::MinColorTempKelvin)).value_or(extras.minKelvin);
    extras.maxKelvin =
        std::max(HAJson::integer(attrs.value(A::MaxColorTempKelvin)).value_or(extras.maxKelvin), extras.minKelvin);
    return device;
}

HADeviceItem makeClimate(const ShownEntity &entity, const HARoom &room, const std::optional<QString> &serverUnit)
{
    const QString &state = entity.state;
    const EntityAttributes &attrs = entity.attributes;
    HADeviceItem device = baseRecord(entity, room, u"air.conditioner.horizontal.fill"_s, !isOffState(state));
    device.brightnessPct = 0;
    device.rgbColor = RGBColor::climateCyan;
    HAClimateSettings &climate = device.climate.edit();
    climate.targetTemperature = HAJson::number(attrs.value(A::Temperature));
    if (attrs.contains(A::TemperatureUnit))
        climate.temperatureUnit = attrs.text(u"temperature_unit"_s).value_or(climate.temperatureUnit);
    else if (serverUnit)
        climate.temperatureUnit = *serverUnit;
    climate.temperatureStep =
        std::max(HAJson::number(attrs.value(A::TargetTempStep)).value_or(climate.temperatureStep), 0.1);
    climate.minTemperature = HAJson::number(attrs.value(A::MinTemp)).value_or(climate.minTemperature);
    climate.maxTemperature = HAJson::number(attrs.value(A::MaxTemp)).value_or(climate.maxTemperature);
    if (state != "unknown"_L1)
        climate.hvacMode = state;
    climate.hvacModes = HAJson::textList(attrs.value(A::HvacModes)).value_or(QStringList());
    climate.fanMode = attrs.text(u"fan_mode"_s);
    climate.fanModes = HAJson::textList(attrs.value(A::FanModes)).value_or(QStringList());
    device.isAssumedState = HAJson::boolean(attrs.value(A::AssumedState)).value_or(device.isAssumedState);
    return device;
}

HADeviceItem makeSwitchOrFan(const ShownEntity &entity, const HARoom &room)
{
    const QString icon = entity.domain == HADomain::Switch ? HAEntityIcons::iconForSwitch(entity.name) : u"fan.fill"_s;
    HADeviceItem device = baseRecord(entity, room, icon, entity.state == "on"_L1);
    device.powerWatts = powerWattsOf(entity.attributes);
    return device;
}

HADeviceItem makeCover(const ShownEntity &entity, const HARoom &room)
{
    HADeviceItem device = baseRecord(entity, room, u"blinds.horizontal.open"_s, entity.state != "closed"_L1);
    // A position is a percentage; anything else the server sends is limited
    // to that range rather than shown or used as it came.
    if (const auto position = HAJson::integer(entity.attributes.value(A::CurrentPosition)))
        device.coverPosition = Numbers::clamp<qint64>(*position, 0, 100);
    return device;
}

HADeviceItem makeLock(const ShownEntity &entity, const HARoom &room)
{
    const QString &state = entity.state;
    const bool unlocked = state == "unlocked"_L1 || state == "open"_L1 || state == "unlocking"_L1;
    return baseRecord(entity, room, unlocked ? u"lock.open.fill"_s : u"lock.fill"_s, unlocked);
}

QString mediaPlayerIcon(const ShownEntity &entity, bool isTV)
{
    if (isTV)
        return u"tv.fill"_s;
    const QString lowered = entity.deviceClass.value_or(QString()).toLower();
    if (lowered == "speaker"_L1)
        return u"hifispeaker.fill"_s;
    if (lowered == "receiver"_L1)
        return u"av.remote.fill"_s;
    return u"play.rectangle.fill"_s;
}

HADeviceItem makeMediaPlayer(const ShownEntity &entity, const HARoom &room)
{
    const QString &state = entity.state;
    const bool isTV = HAEntityIcons::isTVDevice(entity.id, entity.name, entity.json);
    HADeviceItem device =
        baseRecord(entity, room, mediaPlayerIcon(entity, isTV), !isOffState(state) && state != "standby"_L1);
    device.deviceClass = entity.deviceClass ? entity.deviceClass : (isTV ? std::optional(u"tv"_s) : std::nullopt);
    device.statusSubtitle = HAStatusText::mediaStatus(state, entity.attributes.texts(), isTV);
    device.powerWatts = powerWattsOf(entity.attributes);
    return device;
}

HADeviceItem makeSensor(const ShownEntity &entity, const HARoom &room)
{
    const QString deviceClass = entity.deviceClass.value_or(QString()); // present: the entity would not be shown
    const QString icon = deviceClass == "humidity"_L1 ? u"humidity.fill"_s
                         : deviceClass == "power"_L1  ? u"bolt.fill"_s
                                                      : u"thermometer.medium"_s;
    HADeviceItem device = baseRecord(entity, room, icon, false);
    const QString unit = entity.attributes.text(kUnit).value_or(QString());
    device.statusSubtitle = unit.isEmpty() ? entity.state : entity.state + u' ' + unit;
    return device;
}

HADeviceItem makeBinarySensor(const ShownEntity &entity, const HARoom &room)
{
    const QString deviceClass = entity.deviceClass.value_or(QString()); // present: the entity would not be shown
    const bool on = entity.state == "on"_L1;
    HADeviceItem device = baseRecord(entity, room, HAEntityIcons::binarySensorIcon(deviceClass, on), on);
    device.statusSubtitle = HAStatusText::binarySensorStatus(deviceClass, on);
    return device;
}

HADeviceItem makeScript(const ShownEntity &entity, const HARoom &room, const ScriptCommand *scriptCommand)
{
    HADeviceItem device = HADeviceItem::baseRecord(
        entity.id, scriptCommand ? DisplayName::oneLine(scriptCommand->name) : entity.name, HADomain::Script, room,
        scriptCommand ? scriptCommand->icon : u"play.fill"_s, entity.state == "on"_L1);
    device.isFavorite = false;
    return device;
}

// The record of the entity's domain.
HADeviceItem domainRecord(const ShownEntity &entity, const HARoom &room, const ScriptCommand *scriptCommand,
                          const std::optional<QString> &serverUnit)
{
    switch (entity.domain) {
    case HADomain::Light:
        return makeLight(entity, room);
    case HADomain::Climate:
        return makeClimate(entity, room, serverUnit);
    case HADomain::Switch:
    case HADomain::Fan:
        return makeSwitchOrFan(entity, room);
    case HADomain::Cover:
        return makeCover(entity, room);
    case HADomain::Lock:
        return makeLock(entity, room);
    case HADomain::MediaPlayer:
        return makeMediaPlayer(entity, room);
    case HADomain::Sensor:
        return makeSensor(entity, room);
    case HADomain::BinarySensor:
        return makeBinarySensor(entity, room);
    case HADomain::Script:
    case HADomain::Scene:
    case HADomain::Other:
        break;
    }
    // Scripts; no other domain is shown.
    return makeScript(entity, room, scriptCommand);
}

HAAvailability availabilityOf(const ShownEntity &entity)
{
    const QString &state = entity.state;
    if (state == "unavailable"_L1)
        return HAAvailability::Unavailable;
    if (state == "unknown"_L1 || state == "jammed"_L1) {
        // A climate device with an assumed state (one the server cannot read
        // back) reports "unknown" and still takes commands.
        const bool assumedClimate = entity.domain == HADomain::Climate && state == "unknown"_L1 &&
                                    HAJson::boolean(entity.attributes.value(A::AssumedState)) == true;
        return assumedClimate ? HAAvailability::Available : HAAvailability::Unknown;
    }
    return HAAvailability::Available;
}

// The fields every domain fills the same way.
void addSharedFields(const ShownEntity &entity, HADeviceItem &device)
{
    const EntityAttributes &attrs = entity.attributes;
    device.rawState = EntityAttributes::shared(entity.state);
    if (entity.deviceClass)
        device.deviceClass = entity.deviceClass;
    if (const auto updated = attrs.text(StateKeys::lastUpdated))
        device.updatedAt = HATimestamp::parse(*updated);
    device.availability = availabilityOf(entity);
    device.reportedFeatures = HAJson::integer(attrs.value(A::SupportedFeatures));
    device.supportedFeatures = device.reportedFeatures.value_or(0);
    device.mediaAttributes = attrs.texts();
    device.memberEntityIds = entity.members.value_or(QStringList());
    device.sensorValue = numericState(entity.state);
    device.sensorUnit = attrs.text(kUnit).value_or(QString());
}

} // namespace

HADeviceItem buildDevice(const ShownEntity &entity, const HARoom &room, const ScriptCommand *scriptCommand,
                         const std::optional<QString> &serverUnit)
{
    HADeviceItem device = domainRecord(entity, room, scriptCommand, serverUnit);
    addSharedFields(entity, device);
    return device;
}

} // namespace HAMapping
