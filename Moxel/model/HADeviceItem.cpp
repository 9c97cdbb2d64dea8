// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HADeviceItem.h"

#include "model/HAStatusText.h"
#include "model/L10n.h"
#include "model/Numbers.h"
#include "model/ThemeColors.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>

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

using HAStatusText::joined;
using HAStatusText::offText;
using HAStatusText::onText;

// A plain decimal integer, rounded half away from zero. A value that cannot
// be an integer (not finite, beyond int64) shows as 0 rather than overflow.
QString wholeNumber(double value)
{
    return QString::number(Numbers::roundedToInteger(value).value_or(0));
}

QString percent(const QString &number)
{
    return number + u"%"_s;
}

// The status line's own TV test (narrower than the mapper's): it only picks
// the feminine Portuguese forms.
bool isTVForStatus(const HADeviceItem &item)
{
    if (item.deviceClass == u"tv"_s || item.id.contains(u"tv"_s))
        return true;
    const QString name = item.name.toLower();
    return name.contains(u"tv"_s) || name.contains(u"fire"_s) || name.contains(u"stick"_s);
}

// The text followed by the device's own draw, while it is on and draws some.
QString withPower(const HADeviceItem &item, const QString &text)
{
    if (item.isOn && item.powerWatts && *item.powerWatts > 0)
        return joined(text, QString::number(*item.powerWatts) + u" W"_s);
    return text;
}

std::optional<QString> availabilityStatus(const HADeviceItem &item)
{
    switch (item.availability) {
    case HAAvailability::Unavailable:
        return L10n::t(u"Indisponível"_s, u"Unavailable"_s);
    case HAAvailability::Unknown:
        return L10n::t(u"Estado desconhecido"_s, u"Unknown state"_s);
    case HAAvailability::Available:
        break;
    }
    return std::nullopt;
}

// A state or mode that Home Assistant names by a key, titled in both languages.
struct KeyedTitle {
    QStringView key;
    QStringView portuguese;
    QStringView english;
};

// Transitions read the same in every domain.
constexpr KeyedTitle kTransitions[] = {
    {u"locking", u"Trancando…", u"Locking…"},
    {u"unlocking", u"Destrancando…", u"Unlocking…"},
    {u"opening", u"Abrindo…", u"Opening…"},
    {u"closing", u"Fechando…", u"Closing…"},
};

constexpr KeyedTitle kClimateModes[] = {
    {u"off", u"Desligado", u"Off"}, {u"cool", u"Ar frio", u"Cool"},          {u"heat", u"Ar quente", u"Heat"},
    {u"auto", u"Auto", u"Auto"},    {u"fan_only", u"Ventilar", u"Fan only"}, {u"dry", u"Desumidificar", u"Dry"},
};

constexpr KeyedTitle kFanModes[] = {
    {u"auto", u"Auto", u"Auto"},
    {u"low", u"Fraco", u"Low"},
    {u"medium", u"Médio", u"Medium"},
    {u"high", u"Forte", u"High"},
};

template <std::size_t N> const KeyedTitle *findTitle(const KeyedTitle (&titles)[N], const QString &key)
{
    const auto it = std::find_if(std::begin(titles), std::end(titles),
                                 [&key](const KeyedTitle &title) { return title.key == key; });
    return it == std::end(titles) ? nullptr : it;
}

// The title of `key` in the current language, if the table has one.
template <std::size_t N> std::optional<QString> titleOf(const KeyedTitle (&titles)[N], const QString &key)
{
    const KeyedTitle *title = findTitle(titles, key);
    if (!title)
        return std::nullopt;
    return L10n::t(title->portuguese.toString(), title->english.toString());
}

QString climateStatus(const HADeviceItem &item)
{
    QString text = HADeviceItem::modeTitle(item.climate->hvacMode.value_or(L10n::t(u"Sem estado"_s, u"No state"_s)));
    if (item.isAssumedState)
        text += L10n::t(u" · estimado"_s, u" · estimated"_s);
    return text;
}

QString coverStatus(const HADeviceItem &item)
{
    if (!item.isOn)
        return L10n::t(u"Fechada"_s, u"Closed"_s);
    const QString open = L10n::t(u"Aberta"_s, u"Open"_s);
    return item.coverPosition ? joined(open, percent(QString::number(*item.coverPosition))) : open;
}

QString mediaPlayerStatus(const HADeviceItem &item)
{
    const bool isTV = isTVForStatus(item);
    if (const auto media = HAStatusText::mediaStatus(item.rawState, item.mediaAttributes, isTV))
        return withPower(item, *media);
    return item.isOn ? withPower(item, onText(isTV)) : offText(isTV);
}

} // namespace

HADeviceItem HADeviceItem::baseRecord(const QString &id, const QString &name, HADomain domain, const HARoom &room,
                                      const QString &icon, bool isOn)
{
    return HADeviceItem{.id = id, .name = name, .domain = domain, .room = room, .isOn = isOn, .iconSystemName = icon};
}

bool HADeviceItem::isTransitioning() const
{
    return findTitle(kTransitions, rawState) != nullptr;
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
            for (const QString &mode : climate->hvacModes) {
                if (mode != u"off"_s) {
                    target = mode;
                    break;
                }
            }
        }
        return climate->hvacModes.contains(target);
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

QString HADeviceItem::formattedStatusLine() const
{
    if (const auto text = availabilityStatus(*this))
        return *text;
    if (const auto text = titleOf(kTransitions, rawState))
        return *text;

    switch (domain) {
    case HADomain::Light:
        if (supportsBrightness)
            return isOn ? withPower(*this, joined(onText(), percent(wholeNumber(brightnessPct)))) : offText();
        [[fallthrough]];
    case HADomain::Scene:
    case HADomain::Switch:
    case HADomain::Fan:
    case HADomain::Other:
        return isOn ? withPower(*this, statusSubtitle.value_or(onText())) : offText();
    case HADomain::Script:
        return isOn ? L10n::t(u"Enviando comando…"_s, u"Sending command…"_s)
                    : L10n::t(u"Toque para enviar"_s, u"Tap to send"_s);
    case HADomain::Climate:
        return withPower(*this, climateStatus(*this));
    case HADomain::Cover:
        return coverStatus(*this);
    case HADomain::Lock:
        return isOn ? L10n::t(u"Destrancada"_s, u"Unlocked"_s) : L10n::t(u"Trancada"_s, u"Locked"_s);
    case HADomain::MediaPlayer:
        return mediaPlayerStatus(*this);
    case HADomain::Sensor:
        return statusSubtitle.value_or(u"—"_s);
    case HADomain::BinarySensor:
        return HAStatusText::binarySensorStatus(deviceClass.value_or(QString()), isOn);
    }
    return offText();
}

QString HADeviceItem::temperatureLabel() const
{
    const std::optional<double> &targetTemperature = climate->targetTemperature;
    if (!targetTemperature || !std::isfinite(*targetTemperature))
        return u"—"_s;
    // At most one fraction digit, and none when it would be zero (21.0 -> 21).
    double rounded = std::round(*targetTemperature * 10.0) / 10.0;
    if (!std::isfinite(rounded))
        rounded = *targetTemperature; // ten times a huge value overflows; it has no fraction anyway
    if (rounded == 0.0)
        rounded = 0.0; // no "-0"
    const bool whole = std::trunc(rounded) == rounded;
    const QLocale locale;
    return locale.toString(rounded, 'f', whole ? 0 : 1) + u" "_s + climate->temperatureUnit;
}

QString HADeviceItem::modeTitle(const QString &mode)
{
    return titleOf(kClimateModes, mode).value_or(mode);
}

QString HADeviceItem::fanTitle(const QString &fanMode)
{
    return titleOf(kFanModes, fanMode).value_or(fanMode);
}

DisplayColor HADeviceItem::accentColor() const
{
    if (!isOn)
        return ThemeColors::offWhite;
    switch (domain) {
    case HADomain::Light:
        return rgbColor.displayColor();
    case HADomain::Climate:
        return ThemeColors::cyanClimate;
    case HADomain::Switch:
    case HADomain::Fan:
        return ThemeColors::amberAccent;
    case HADomain::Lock:
        return ThemeColors::dangerRed;
    default:
        return ThemeColors::greenOnline;
    }
}
