#include "HADeviceItem.h"

using namespace Qt::StringLiterals;

namespace {

// Feature bits of Home Assistant's media_player and cover entities that the
// on/off toggle depends on.
constexpr qint64 kMediaPlayerTurnOn = 128;
constexpr qint64 kMediaPlayerTurnOff = 256;
constexpr qint64 kCoverOpen = 1;
constexpr qint64 kCoverClose = 2;

bool hasBit(qint64 features, qint64 bit)
{
    return (features & bit) != 0;
}

} // namespace

HADeviceItem HADeviceItem::baseRecord(const QString &id, const QString &name, HADomain domain, const HARoom &room,
                                      const QString &icon, bool isOn)
{
    return HADeviceItem{
        .id = id,
        .name = name,
        .domain = domain,
        .room = room,
        .isFavorite = true,
        .isOn = isOn,
        .supportsBrightness = false,
        .supportsColor = false,
        .brightnessPct = 100.0,
        .rgbColor = RGBColor::warmWhite,
        .activeEffect = {},
        .availableEffects = {},
        .iconSystemName = icon,
    };
}

bool HADeviceItem::isTransitioning() const
{
    return rawState == u"locking"_s || rawState == u"unlocking"_s || rawState == u"opening"_s
        || rawState == u"closing"_s;
}

bool HADeviceItem::canControl() const
{
    return availability == HAAvailability::Available && !isReadOnly() && !isTransitioning();
}

bool HADeviceItem::canToggle() const
{
    if (availability != HAAvailability::Available)
        return false;
    if (isReadOnly())
        return false;
    if (isTransitioning())
        return false;
    // A server that did not report the feature bits gets the benefit of the
    // doubt: the toggle is offered.
    if (!reportedFeatures)
        return true;
    const qint64 features = *reportedFeatures;

    switch (domain) {
    case HADomain::Climate: {
        // Toggling calls set_hvac_mode with "off", or with the first mode
        // that is not "off"; only offer it when that mode exists.
        QString target;
        if (isOn) {
            target = u"off"_s;
        } else {
            for (const QString &mode : hvacModes) {
                if (mode != u"off"_s) {
                    target = mode;
                    break;
                }
            }
        }
        return hvacModes.contains(target);
    }
    case HADomain::MediaPlayer:
        return isOn ? hasBit(features, kMediaPlayerTurnOff) : hasBit(features, kMediaPlayerTurnOn);
    case HADomain::Cover:
        return isOn ? hasBit(features, kCoverClose) : hasBit(features, kCoverOpen);
    default:
        return true;
    }
}

std::optional<double> HADeviceItem::temperatureCelsius() const
{
    if (availability != HAAvailability::Available || deviceClass != u"temperature"_s || !sensorValue)
        return std::nullopt;
    const double value = *sensorValue;
    if (sensorUnit == u"°C"_s || sensorUnit == u"C"_s)
        return value;
    if (sensorUnit == u"°F"_s || sensorUnit == u"F"_s)
        return (value - 32.0) * 5.0 / 9.0;
    if (sensorUnit == u"K"_s)
        return value - 273.15;
    return std::nullopt;
}

std::optional<double> HADeviceItem::measuredWatts() const
{
    if (availability != HAAvailability::Available || deviceClass != u"power"_s || !sensorValue)
        return std::nullopt;
    const double value = *sensorValue;
    if (sensorUnit == u"W"_s)
        return value;
    if (sensorUnit == u"kW"_s)
        return value * 1000.0;
    return std::nullopt;
}
