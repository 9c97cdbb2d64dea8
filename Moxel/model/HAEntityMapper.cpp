// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAEntityMapper.h"

#include "model/HAEntityIcons.h"
#include "model/HAJson.h"
#include "model/HAStatusText.h"
#include "model/LocalizedOrder.h"
#include "model/Numbers.h"
#include "model/TextFolding.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace HAEntityMapper {

namespace {

const QString kEntityId = u"entity_id"_s;
const QString kState = u"state"_s;
const QString kAttributes = u"attributes"_s;
const QString kLastUpdated = u"last_updated"_s;
const QString kFriendlyName = u"friendly_name"_s;
const QString kDeviceClass = u"device_class"_s;
const QString kUnit = u"unit_of_measurement"_s;

// The attributes whose value is a text, by key. Every shown device keeps them
// (mediaAttributes), and reading texts from here rather than from the JSON
// object saves a search of the object and a copy per read.
using TextAttributes = QMap<QString, QString>;

// The attributes the builders read that are not (only) texts.
enum class Attribute : quint8 {
    AssumedState,
    Brightness,
    ColorTempKelvin,
    CurrentConsumption,
    CurrentPosition,
    CurrentPowerW,
    EffectList,
    EntityId,
    FanModes,
    HvacModes,
    MaxColorTempKelvin,
    MaxTemp,
    MinColorTempKelvin,
    MinTemp,
    Power,
    PowerConsumption,
    RGBColor,
    SupportedColorModes,
    SupportedFeatures,
    TargetTempStep,
    Temperature,
    TemperatureUnit,
    Count
};

constexpr std::array<QLatin1StringView, std::size_t(Attribute::Count)> kAttributeKeys{
    "assumed_state"_L1,
    "brightness"_L1,
    "color_temp_kelvin"_L1,
    "current_consumption"_L1,
    "current_position"_L1,
    "current_power_w"_L1,
    "effect_list"_L1,
    "entity_id"_L1,
    "fan_modes"_L1,
    "hvac_modes"_L1,
    "max_color_temp_kelvin"_L1,
    "max_temp"_L1,
    "min_color_temp_kelvin"_L1,
    "min_temp"_L1,
    "power"_L1,
    "power_consumption"_L1,
    "rgb_color"_L1,
    "supported_color_modes"_L1,
    "supported_features"_L1,
    "target_temp_step"_L1,
    "temperature"_L1,
    "temperature_unit"_L1,
};

// The attribute a key names, if the builders read it. Keys are told apart by
// length first, so most are ruled out without comparing their text.
std::optional<Attribute> attributeNamed(const QString &key)
{
    struct ByLength {
        std::array<qsizetype, 32> first{}; // index into `order` of the first key of each length
        std::array<std::size_t, std::size_t(Attribute::Count)> order{}; // attributes by key length
    };
    static constexpr ByLength byLength = [] {
        ByLength table;
        std::size_t next = 0;
        for (qsizetype length = 0; length < qsizetype(table.first.size()); ++length) {
            table.first[std::size_t(length)] = qsizetype(next);
            for (std::size_t i = 0; i < kAttributeKeys.size(); ++i) {
                if (kAttributeKeys[i].size() == length)
                    table.order[next++] = i;
            }
        }
        return table;
    }();
    const qsizetype length = key.size();
    if (length >= qsizetype(byLength.first.size()) - 1)
        return std::nullopt;
    const auto begin = std::size_t(byLength.first[std::size_t(length)]);
    const auto end = std::size_t(byLength.first[std::size_t(length) + 1]);
    for (std::size_t i = begin; i < end; ++i) {
        if (key == kAttributeKeys[byLength.order[i]])
            return Attribute(byLength.order[i]);
    }
    return std::nullopt;
}

// One entity's attributes, read in a single walk over the object: finding a
// member by key is a binary search whose every step compares keys of
// different encodings, which costs more than visiting each member once (as
// the texts need anyway) and keeping the values the builders read.
class Attributes
{
public:
    explicit Attributes(const QJsonObject &attrs)
    {
        // The object yields its keys in order, so each text goes at the end.
        for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it) {
            const QString key = it.key();
            const QJsonValueConstRef value = it.value();
            if (value.isString())
                m_texts.insert(m_texts.cend(), key, value.toString());
            if (const auto attribute = attributeNamed(key)) {
                m_values[std::size_t(*attribute)] = value;
                m_present |= 1u << std::size_t(*attribute);
            }
        }
    }

    const TextAttributes &texts() const { return m_texts; }
    std::optional<QString> text(const QString &key) const
    {
        const auto it = m_texts.constFind(key);
        return it == m_texts.cend() ? std::nullopt : std::optional<QString>(it.value());
    }
    // Null when absent, which every HAJson reader takes as absent.
    const QJsonValue &value(Attribute attribute) const { return m_values[std::size_t(attribute)]; }
    bool contains(Attribute attribute) const { return (m_present >> std::size_t(attribute)) & 1u; }

private:
    TextAttributes m_texts;
    std::array<QJsonValue, std::size_t(Attribute::Count)> m_values;
    quint32 m_present = 0;
};
static_assert(std::size_t(Attribute::Count) <= 32);

bool isOffState(const QString &state)
{
    return state == "off"_L1 || state == "unknown"_L1 || state == "unavailable"_L1;
}

bool isReadOnlySensorClass(const QString &deviceClass)
{
    return deviceClass == "temperature"_L1 || deviceClass == "humidity"_L1 || deviceClass == "power"_L1;
}

bool isBinarySensorClass(const QString &deviceClass)
{
    return deviceClass == "door"_L1 || deviceClass == "window"_L1 || deviceClass == "opening"_L1 ||
           deviceClass == "garage_door"_L1 || deviceClass == "motion"_L1 || deviceClass == "occupancy"_L1;
}

bool isBacklight(const QString &entityId)
{
    const std::u16string_view id(reinterpret_cast<const char16_t *>(entityId.utf16()), std::size_t(entityId.size()));
    return id.find(u"luz_de_fundo") != id.npos || id.find(u"backlight") != id.npos;
}

// "attributes" of a state object, an empty map when missing or not a map.
QJsonObject attributesOf(const QJsonObject &state)
{
    return HAJson::object(state, kAttributes).value_or(QJsonObject());
}

// A state text as a reading: a plain decimal number ("21.5", "-3", "1e3",
// "+.5"), finite. Blanks around it, "inf", "nan" and numbers too large for a
// double are not readings.
std::optional<double> readingOf(const QString &state)
{
    // A reading is ASCII; anything wider is not one.
    const qsizetype length = state.size();
    if (length == 0)
        return std::nullopt;
    std::array<char, 64> small{};
    std::string large;
    char *data = small.data();
    if (std::size_t(length) > small.size()) {
        large.resize(std::size_t(length));
        data = large.data();
    }
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = state[i].unicode();
        if (c >= 0x80)
            return std::nullopt;
        data[i] = char(c);
    }
    const char *begin = data;
    const char *end = data + length;
    // A leading plus is allowed before a digit or a point.
    if (*begin == '+' && length > 1 && begin[1] != '-' && begin[1] != '+')
        ++begin;
    // Only a digit, a minus or a point can start a finite number; this also
    // keeps "inf" and "nan" out.
    if (!((*begin >= '0' && *begin <= '9') || *begin == '-' || *begin == '.'))
        return std::nullopt;
    double value = 0;
    const auto [last, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || last != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// extractRGB from the "rgb_color" and "color_temp_kelvin" values.
std::optional<RGBColor> rgbOf(const QJsonValue &rgbColor, const QJsonValue &colorTempKelvin)
{
    if (const auto rgb = HAJson::integerList(rgbColor); rgb && rgb->size() == 3)
        return RGBColor(rgb->at(0), rgb->at(1), rgb->at(2));
    if (const auto kelvin = HAJson::number(colorTempKelvin))
        return *kelvin >= 4500 ? RGBColor::daylight : RGBColor::warmWhite;
    return std::nullopt;
}

std::optional<qint64> powerWattsOf(const Attributes &attrs)
{
    for (const Attribute key :
         {Attribute::CurrentConsumption, Attribute::Power, Attribute::CurrentPowerW, Attribute::PowerConsumption}) {
        if (const auto watts = HAJson::number(attrs.value(key)))
            return Numbers::roundedToInteger(*watts);
    }
    return std::nullopt;
}

// What the builders read of one entity; the attributes that several steps
// need are read once.
struct Entity {
    const QString &id;
    HADomain domain;
    const QString &name; // friendly name
    const QString &state;
    const QJsonObject &attrs;
    const Attributes &attributes;
    const HARoom &room;
    std::optional<QString> deviceClass; // "device_class"
    std::optional<QStringList> members; // "entity_id", a group's members
};

// The first non-empty piece of an entity id between dots.
QStringView domainOf(const QString &entityId)
{
    for (const QStringView piece : QStringView(entityId).tokenize(u'.', Qt::SkipEmptyParts))
        return piece;
    return {};
}

// The kind of device an entity gives, or nothing when the client does not
// show it: an unknown domain, a scene, or a sensor or binary sensor of a
// class the client does not show. Decided before anything else is read.
std::optional<HADomain> shownDomain(const QString &entityId, const QJsonObject &attrs)
{
    const QStringView domain = domainOf(entityId);
    const auto deviceClass = [&] { return HAJson::text(attrs, kDeviceClass); };
    if (domain == u"light")
        return HADomain::Light;
    if (domain == u"switch")
        return HADomain::Switch;
    if (domain == u"fan")
        return HADomain::Fan;
    if (domain == u"climate")
        return HADomain::Climate;
    if (domain == u"cover")
        return HADomain::Cover;
    if (domain == u"lock")
        return HADomain::Lock;
    if (domain == u"media_player")
        return HADomain::MediaPlayer;
    if (domain == u"script")
        return HADomain::Script;
    if (domain == u"sensor") {
        const auto sensorClass = deviceClass();
        return sensorClass && isReadOnlySensorClass(*sensorClass) ? std::optional(HADomain::Sensor) : std::nullopt;
    }
    if (domain == u"binary_sensor") {
        const auto sensorClass = deviceClass();
        return sensorClass && isBinarySensorClass(*sensorClass) ? std::optional(HADomain::BinarySensor) : std::nullopt;
    }
    return std::nullopt;
}

HADeviceItem makeLight(const Entity &entity)
{
    const QString &entityId = entity.id;
    const QString &name = entity.name;
    const Attributes &attrs = entity.attributes;
    const bool on = entity.state == "on"_L1;
    const QStringList modes = HAJson::textList(attrs.value(Attribute::SupportedColorModes)).value_or(QStringList());
    bool rgbMode = false;
    bool colorTemperatureMode = false;
    bool brightnessMode = false;
    for (const QString &mode : modes) {
        if (mode == "hs"_L1 || mode == "rgb"_L1 || mode == "rgbw"_L1 || mode == "rgbww"_L1 || mode == "xy"_L1)
            rgbMode = true;
        else if (mode == "color_temp"_L1)
            colorTemperatureMode = true;
        else if (mode == "brightness"_L1)
            brightnessMode = true;
    }
    const bool colorMode = rgbMode || colorTemperatureMode;

    HADeviceItem device =
        HADeviceItem::baseRecord(entityId, name, HADomain::Light, entity.room, iconForLight(entityId, name), on);
    device.supportsColor = colorMode;
    device.supportsBrightness = colorMode || brightnessMode;

    const double raw = HAJson::number(attrs.value(Attribute::Brightness)).value_or(on ? 255.0 : 0.0);
    device.brightnessPct = on ? Numbers::clamp(raw / 255.0 * 100.0, 0.0, 100.0) : 0.0;

    device.availableEffects = HAJson::textList(attrs.value(Attribute::EffectList)).value_or(QStringList());
    device.activeEffect = entity.attributes.text(u"effect"_s).value_or(u"off"_s);

    const bool isGroup = entity.members.has_value();
    device.isFavorite = !isBacklight(entityId) && (isGroup || colorMode);

    device.rgbColor =
        rgbOf(attrs.value(Attribute::RGBColor), attrs.value(Attribute::ColorTempKelvin)).value_or(RGBColor::warmWhite);
    if (const auto kelvin = HAJson::number(attrs.value(Attribute::ColorTempKelvin)))
        device.colorTempKelvin = Numbers::truncatedToInteger(*kelvin);
    device.powerWatts = powerWattsOf(attrs);
    device.supportsRGB = rgbMode;
    device.supportsColorTemperature = colorTemperatureMode;
    device.minKelvin = HAJson::integer(attrs.value(Attribute::MinColorTempKelvin)).value_or(2000);
    device.maxKelvin =
        std::max(HAJson::integer(attrs.value(Attribute::MaxColorTempKelvin)).value_or(6500), device.minKelvin);
    return device;
}

HADeviceItem makeClimate(const Entity &entity)
{
    const QString &state = entity.state;
    const Attributes &attrs = entity.attributes;
    HADeviceItem device = HADeviceItem::baseRecord(entity.id, entity.name, HADomain::Climate, entity.room,
                                                   u"air.conditioner.horizontal.fill"_s, !isOffState(state));
    device.isFavorite = true;
    device.brightnessPct = 0;
    device.rgbColor = RGBColor::climateCyan;
    device.targetTemperature = HAJson::number(attrs.value(Attribute::Temperature));
    device.temperatureUnit = entity.attributes.text(u"temperature_unit"_s).value_or(u"°C"_s);
    device.temperatureStep = std::max(HAJson::number(attrs.value(Attribute::TargetTempStep)).value_or(1.0), 0.1);
    device.minTemperature = HAJson::number(attrs.value(Attribute::MinTemp)).value_or(16.0);
    device.maxTemperature = HAJson::number(attrs.value(Attribute::MaxTemp)).value_or(30.0);
    if (state != "unknown"_L1)
        device.hvacMode = state;
    device.hvacModes = HAJson::textList(attrs.value(Attribute::HvacModes)).value_or(QStringList());
    device.fanMode = entity.attributes.text(u"fan_mode"_s);
    device.fanModes = HAJson::textList(attrs.value(Attribute::FanModes)).value_or(QStringList());
    device.isAssumedState = HAJson::boolean(attrs.value(Attribute::AssumedState)).value_or(false);
    return device;
}

// The per-domain record.
HADeviceItem buildDevice(const Entity &entity, const ScriptCommand *scriptCommand)
{
    const QString &entityId = entity.id;
    const QString &name = entity.name;
    const QString &state = entity.state;
    const Attributes &attrs = entity.attributes;
    const HARoom &room = entity.room;

    switch (entity.domain) {
    case HADomain::Light:
        return makeLight(entity);
    case HADomain::Climate:
        return makeClimate(entity);
    case HADomain::Switch:
    case HADomain::Fan: {
        const bool isSwitch = entity.domain == HADomain::Switch;
        HADeviceItem device = HADeviceItem::baseRecord(
            entityId, name, entity.domain, room, isSwitch ? iconForSwitch(name) : u"fan.fill"_s, state == "on"_L1);
        device.powerWatts = powerWattsOf(attrs);
        return device;
    }
    case HADomain::Cover: {
        HADeviceItem device = HADeviceItem::baseRecord(entityId, name, HADomain::Cover, room,
                                                       u"blinds.horizontal.open"_s, state != "closed"_L1);
        // A position is a percentage; anything else the server sends is
        // limited to that range rather than shown or used as it came.
        if (const auto position = HAJson::integer(attrs.value(Attribute::CurrentPosition)))
            device.coverPosition = Numbers::clamp<qint64>(*position, 0, 100);
        return device;
    }
    case HADomain::Lock: {
        const bool unlocked = state == "unlocked"_L1 || state == "open"_L1 || state == "unlocking"_L1;
        return HADeviceItem::baseRecord(entityId, name, HADomain::Lock, room,
                                        unlocked ? u"lock.open.fill"_s : u"lock.fill"_s, unlocked);
    }
    case HADomain::MediaPlayer: {
        const bool isTV = isTVDevice(entityId, name, entity.attrs);
        QString icon;
        if (isTV) {
            icon = u"tv.fill"_s;
        } else {
            const QString lowered = entity.deviceClass.value_or(QString()).toLower();
            icon = lowered == "speaker"_L1    ? u"hifispeaker.fill"_s
                   : lowered == "receiver"_L1 ? u"av.remote.fill"_s
                                              : u"play.rectangle.fill"_s;
        }
        HADeviceItem device = HADeviceItem::baseRecord(entityId, name, HADomain::MediaPlayer, room, icon,
                                                       !isOffState(state) && state != "standby"_L1);
        device.deviceClass =
            entity.deviceClass ? entity.deviceClass : (isTV ? std::optional<QString>(u"tv"_s) : std::nullopt);
        device.statusSubtitle = HAStatusText::mediaStatus(state, attrs.texts(), isTV);
        device.powerWatts = powerWattsOf(attrs);
        return device;
    }
    case HADomain::Sensor: {
        const QString deviceClass = entity.deviceClass.value_or(QString()); // present: shownDomain checked it
        const QString icon = deviceClass == "humidity"_L1 ? u"humidity.fill"_s
                             : deviceClass == "power"_L1  ? u"bolt.fill"_s
                                                          : u"thermometer.medium"_s;
        HADeviceItem device = HADeviceItem::baseRecord(entityId, name, HADomain::Sensor, room, icon, false);
        device.deviceClass = deviceClass;
        const QString unit = entity.attributes.text(kUnit).value_or(QString());
        device.statusSubtitle = unit.isEmpty() ? state : state + u' ' + unit;
        return device;
    }
    case HADomain::BinarySensor: {
        const QString deviceClass = entity.deviceClass.value_or(QString()); // present: shownDomain checked it
        const bool on = state == "on"_L1;
        HADeviceItem device = HADeviceItem::baseRecord(entityId, name, HADomain::BinarySensor, room,
                                                       binarySensorIcon(deviceClass, on), on);
        device.deviceClass = deviceClass;
        device.statusSubtitle = HAStatusText::binarySensorStatus(deviceClass, on);
        return device;
    }
    case HADomain::Script:
    case HADomain::Scene:
    case HADomain::Other:
        break;
    }
    // Scripts; shownDomain admits no other domain.
    HADeviceItem device =
        HADeviceItem::baseRecord(entityId, scriptCommand ? scriptCommand->name : name, HADomain::Script, room,
                                 scriptCommand ? scriptCommand->icon : u"play.fill"_s, state == "on"_L1);
    device.isFavorite = false;
    return device;
}

// Places devices in rooms. Name matching looks for a room's word form as a
// whole-word run inside the entity's id or name; with hundreds of rooms, the
// rooms are indexed by their first word so each word of the entity is looked
// up once instead of every room being searched for.
class RoomMatcher
{
public:
    explicit RoomMatcher(const QList<HARoom> &candidates) : m_unassigned(HARoom::unassigned())
    {
        m_candidates.reserve(std::size_t(candidates.size()));
        for (const HARoom &room : candidates) {
            const auto index = qsizetype(m_candidates.size());
            m_candidates.push_back(room);
            for (const QString &text : {room.id, room.name}) {
                const QStringList words = TextFolding::words(text).split(u' ', Qt::SkipEmptyParts);
                if (!words.isEmpty())
                    m_byFirstWord[words.front()].push_back({index, words});
            }
        }
    }

    HARoom resolve(const QString &entityId, const QString &name, const QHash<QString, HARoom> &entityToRoom,
                   const std::optional<QString> &scriptRoomId) const
    {
        if (const auto it = entityToRoom.constFind(entityId); it != entityToRoom.cend())
            return it.value();
        if (scriptRoomId) {
            for (const HARoom &candidate : m_candidates) {
                if (candidate.id == *scriptRoomId)
                    return candidate;
            }
        }
        if (!entityId.startsWith("climate."_L1) && !entityId.startsWith("script."_L1))
            return m_unassigned;

        qsizetype match = -1;
        for (const QString &text : {entityId, name}) {
            const QStringList words = TextFolding::words(text).split(u' ', Qt::SkipEmptyParts);
            for (qsizetype start = 0; start < words.size(); ++start) {
                const auto it = m_byFirstWord.constFind(words[start]);
                if (it == m_byFirstWord.cend())
                    continue;
                for (const Needle &needle : it.value()) {
                    if (needle.candidate == match || !occursAt(words, start, needle.words))
                        continue;
                    if (match >= 0)
                        return m_unassigned; // a second room matches
                    match = needle.candidate;
                }
            }
        }
        return match >= 0 ? m_candidates[std::size_t(match)] : m_unassigned;
    }

private:
    struct Needle {
        qsizetype candidate;
        QStringList words; // the room id's or name's word form, split
    };

    static bool occursAt(const QStringList &haystack, qsizetype start, const QStringList &needle)
    {
        if (start + needle.size() > haystack.size())
            return false;
        for (qsizetype i = 0; i < needle.size(); ++i) {
            if (haystack[start + i] != needle[i])
                return false;
        }
        return true;
    }

    // The unassigned room, named once per mapping in the language of the moment.
    HARoom m_unassigned;
    std::vector<HARoom> m_candidates;
    QHash<QString, std::vector<Needle>> m_byFirstWord;
};

// The distinct real rooms among the map's values and the room list.
QList<HARoom> roomCandidates(const QHash<QString, HARoom> &entityToRoom, const QList<HARoom> &rooms)
{
    QList<HARoom> candidates;
    QSet<HARoom> seen;
    // The map's values are mostly copies of a few rooms sharing their text;
    // recognising a copy by its text's address and length saves hashing the
    // text itself.
    using TextIdentity = std::pair<const QChar *, qsizetype>;
    QSet<std::pair<TextIdentity, TextIdentity>> seenShared;
    const auto add = [&](const HARoom &room) {
        const std::pair shared{TextIdentity{room.id.constData(), room.id.size()},
                               TextIdentity{room.name.constData(), room.name.size()}};
        if (seenShared.contains(shared))
            return;
        seenShared.insert(shared);
        if (room.isPseudoRoom() || seen.contains(room))
            return;
        seen.insert(room);
        candidates.append(room);
    };
    for (const HARoom &room : entityToRoom)
        add(room);
    for (const HARoom &room : rooms)
        add(room);
    return candidates;
}

HASceneItem makeScene(const QString &entityId, const QString &state, const QJsonObject &attrs,
                      const QStringList &stripScenePrefixes, HATimestamp now)
{
    HASceneItem scene;
    scene.id = entityId;
    if (const auto activated = parseTimestamp(state)) {
        const qint64 age = now.microsecondsSince(*activated);
        scene.isActive = age >= 0 && age < qint64(120) * 1'000'000;
        scene.lastActivated = *activated;
    }
    const QString friendly = friendlyName(entityId, attrs);
    scene.name = friendly;
    for (const QString &prefix : stripScenePrefixes) {
        if (friendly.startsWith(prefix, Qt::CaseInsensitive)) {
            scene.name = friendly.mid(prefix.size()).trimmed();
            break;
        }
    }
    scene.iconSystemName = iconForScene(entityId, friendly);
    scene.memberEntityIds = HAJson::textList(attrs, kEntityId).value_or(QStringList());
    return scene;
}

// deviceOrdering with the name's collation key worked out once per device.
struct OrderKey {
    bool backlight;
    bool reading;
    bool dimmable;
    LocalizedOrder::Key name;

    bool operator<(const OrderKey &other) const
    {
        if (backlight != other.backlight)
            return !backlight;
        if (reading != other.reading)
            return !reading;
        if (dimmable != other.dimmable)
            return dimmable;
        return name < other.name;
    }
};

OrderKey orderKey(const HADeviceItem &device, const LocalizedOrder &order)
{
    return {isBacklight(device.id), HADomains::isReadOnly(device.domain), device.supportsBrightness,
            order.key(device.name)};
}

// Sorts stably by a key worked out once per item. The items themselves are
// moved only once each, in place: a device record is large, and a second
// list of thousands of them costs more than the sort.
template <typename T, typename KeyOf> void sortStablyBy(QList<T> &items, KeyOf keyOf)
{
    using Key = decltype(keyOf(items.front()));
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed.emplace_back(keyOf(std::as_const(items)[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    // Position i receives the item that was at keyed[i].second; follow each
    // cycle of that permutation with one item held aside.
    std::vector<bool> placed(keyed.size(), false);
    for (std::size_t start = 0; start < keyed.size(); ++start) {
        if (placed[start] || std::size_t(keyed[start].second) == start)
            continue;
        T held = std::move(items[qsizetype(start)]);
        std::size_t to = start;
        for (;;) {
            placed[to] = true;
            const auto from = std::size_t(keyed[to].second);
            if (from == start) {
                items[qsizetype(to)] = std::move(held);
                break;
            }
            items[qsizetype(to)] = std::move(items[qsizetype(from)]);
            to = from;
        }
    }
}

} // namespace

std::optional<HATimestamp> parseTimestamp(const QString &text)
{
    return HATimestamp::parse(text);
}

QString friendlyName(const QString &entityId, const QJsonObject &attrs)
{
    return HAJson::text(attrs, kFriendlyName).value_or(entityId).trimmed();
}

QString domainText(const QString &entityId)
{
    return domainOf(entityId).toString();
}

std::optional<RGBColor> extractRGB(const QJsonObject &attrs)
{
    return rgbOf(attrs.value(u"rgb_color"), attrs.value(u"color_temp_kelvin"));
}

std::optional<qint64> extractPowerWatts(const QJsonObject &attrs)
{
    return powerWattsOf(Attributes(attrs));
}

HARoom resolveRoom(const QString &entityId, const QString &name, const QHash<QString, HARoom> &entityToRoom,
                   const std::optional<QString> &scriptRoomId, const QList<HARoom> &roomCandidates)
{
    return RoomMatcher(roomCandidates).resolve(entityId, name, entityToRoom, scriptRoomId);
}

bool deviceOrdering(const HADeviceItem &a, const HADeviceItem &b, const LocalizedOrder &order)
{
    if (isBacklight(a.id) != isBacklight(b.id))
        return !isBacklight(a.id);
    if (a.isReadOnly() != b.isReadOnly())
        return !a.isReadOnly();
    if (a.supportsBrightness != b.supportsBrightness)
        return a.supportsBrightness;
    return order.lessThan(a.name, b.name);
}

namespace {

// The device of an entity whose domain shownDomain() has admitted: the
// per-domain record, then the fields every domain shares.
HADeviceItem completeDevice(const Entity &entity, const ScriptCommand *scriptCommand)
{
    HADeviceItem device = buildDevice(entity, scriptCommand);
    const QString &state = entity.state;
    const Attributes &attrs = entity.attributes;

    device.rawState = state;
    if (entity.deviceClass)
        device.deviceClass = entity.deviceClass;
    if (const auto updated = entity.attributes.text(kLastUpdated))
        device.updatedAt = parseTimestamp(*updated);

    if (state == "unavailable"_L1) {
        device.availability = HAAvailability::Unavailable;
    } else if (state == "unknown"_L1 || state == "jammed"_L1) {
        const bool assumedClimate = device.domain == HADomain::Climate && state == "unknown"_L1 &&
                                    HAJson::boolean(attrs.value(Attribute::AssumedState)) == true;
        device.availability = assumedClimate ? HAAvailability::Available : HAAvailability::Unknown;
    } else {
        device.availability = HAAvailability::Available;
    }

    device.reportedFeatures = HAJson::integer(attrs.value(Attribute::SupportedFeatures));
    device.supportedFeatures = device.reportedFeatures.value_or(0);

    device.mediaAttributes = attrs.texts();
    device.memberEntityIds = entity.members.value_or(QStringList());
    device.sensorValue = readingOf(state);
    device.sensorUnit = entity.attributes.text(kUnit).value_or(QString());
    return device;
}

} // namespace

std::optional<HADeviceItem> makeDevice(const QString &entityId, const QString &state, const QJsonObject &attrs,
                                       const HARoom &room, const ScriptCommand *scriptCommand)
{
    const std::optional<HADomain> domain = shownDomain(entityId, attrs);
    if (!domain)
        return std::nullopt;
    const Attributes attributes(attrs);
    const QString name = attributes.text(kFriendlyName).value_or(entityId).trimmed();
    const Entity entity{entityId,
                        *domain,
                        name,
                        state,
                        attrs,
                        attributes,
                        room,
                        attributes.text(kDeviceClass),
                        HAJson::textList(attributes.value(Attribute::EntityId))};
    return completeDevice(entity, scriptCommand);
}

namespace {

// What one stretch of the states list maps to, in list order. Every entity
// that passed the id, state and suffix checks leaves a slot, even when it
// gives nothing, so that the first state object of a repeated id wins
// exactly as in a single pass.
struct MappedChunk {
    enum class Kind : quint8 { Nothing, Device, Scene };
    struct Slot {
        QString entityId;
        Kind kind;
    };
    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<Slot> slots{};
    QList<HADeviceItem> devices{};
    QList<HASceneItem> scenes{};
};

// Large lists are mapped in stretches of this many states on the global
// thread pool; the calling thread takes part, so this is safe to call from a
// pool thread as well. Below a few thousand states, handing work to other
// threads costs more than it saves, so a list shorter than kParallelFrom is
// one stretch mapped on the calling thread.
constexpr qsizetype kChunkSize = 512;
constexpr qsizetype kParallelFrom = 2048;

} // namespace

MappedStates mapStates(const QJsonArray &states, const Areas &areas, const UserLists &lists, HATimestamp now,
                       const QString &temperatureUnit)
{
    const QHash<QString, HARoom> &entityToRoom = areas.entityToRoom;
    const QList<ScriptCommand> &scriptCommands = lists.scriptCommands;
    const QStringList &ignoredSuffixes = lists.ignoredSuffixes;
    const QStringList &stripScenePrefixes = lists.stripScenePrefixes;
    const QList<HARoom> &rooms = areas.rooms;
    QHash<QString, const ScriptCommand *> commandsById;
    for (const ScriptCommand &command : scriptCommands) {
        if (!commandsById.contains(command.entityId))
            commandsById.insert(command.entityId, &command);
    }
    const RoomMatcher matcher(roomCandidates(entityToRoom, rooms));

    // Everything below reads shared data only through const access, so the
    // stretches can be mapped at the same time.
    const auto mapChunk = [&, commands = std::as_const(commandsById)](MappedChunk &chunk) {
        chunk.slots.reserve(std::size_t(chunk.end - chunk.begin));
        chunk.devices.reserve(chunk.end - chunk.begin);
        for (qsizetype i = chunk.begin; i < chunk.end; ++i) {
            const QJsonObject object = states.at(i).toObject(); // not an object: empty, skipped below
            const std::optional<QString> entityId = HAJson::text(object, kEntityId);
            const std::optional<QString> state = HAJson::text(object, kState);
            if (!entityId || !state)
                continue;
            const bool ignored = std::any_of(ignoredSuffixes.cbegin(), ignoredSuffixes.cend(),
                                             [&](const QString &suffix) { return entityId->endsWith(suffix); });
            if (ignored)
                continue;

            const QJsonObject attrs = attributesOf(object);
            if (entityId->startsWith("scene."_L1)) {
                chunk.scenes.append(makeScene(*entityId, *state, attrs, stripScenePrefixes, now));
                chunk.slots.push_back({*entityId, MappedChunk::Kind::Scene});
                continue;
            }

            // What makeDevice does, with the room decided in between, and only
            // for entities that give a device.
            const std::optional<HADomain> domain = shownDomain(*entityId, attrs);
            if (!domain) {
                chunk.slots.push_back({*entityId, MappedChunk::Kind::Nothing});
                continue;
            }
            const Attributes attributes(attrs);
            const ScriptCommand *command = commands.value(*entityId, nullptr);
            const QString name = attributes.text(kFriendlyName).value_or(*entityId).trimmed();
            const HARoom room =
                matcher.resolve(*entityId, name, entityToRoom, command ? command->roomId : std::optional<QString>());
            const Entity entity{*entityId,
                                *domain,
                                name,
                                *state,
                                attrs,
                                attributes,
                                room,
                                attributes.text(kDeviceClass),
                                HAJson::textList(attributes.value(Attribute::EntityId))};
            HADeviceItem device = completeDevice(entity, command);

            if (device.domain == HADomain::Climate && !attributes.contains(Attribute::TemperatureUnit))
                device.temperatureUnit = temperatureUnit;
            if (const auto updated = HAJson::text(object, kLastUpdated))
                device.updatedAt = parseTimestamp(*updated);
            if (device.isReadOnly())
                device.isFavorite = false;
            chunk.devices.append(std::move(device));
            chunk.slots.push_back({*entityId, MappedChunk::Kind::Device});
        }
    };

    std::vector<MappedChunk> chunks;
    const qsizetype chunkSize = states.size() < kParallelFrom ? states.size() : kChunkSize;
    for (qsizetype begin = 0; begin < states.size(); begin += chunkSize)
        chunks.push_back({.begin = begin, .end = std::min(states.size(), begin + chunkSize)});
    if (chunks.size() > 1)
        QtConcurrent::blockingMap(chunks, mapChunk);
    else if (!chunks.empty())
        mapChunk(chunks.front());

    // One state object per entity: a repeated id would give two cards with
    // one identity, so the first occurrence is kept.
    MappedStates result;
    result.devices.reserve(states.size());
    QSet<QString> seenIds;
    seenIds.reserve(states.size());
    for (MappedChunk &chunk : chunks) {
        qsizetype device = 0;
        qsizetype scene = 0;
        for (const MappedChunk::Slot &slot : chunk.slots) {
            const qsizetype seenBefore = seenIds.size();
            seenIds.insert(slot.entityId);
            const bool first = seenIds.size() != seenBefore;
            if (slot.kind == MappedChunk::Kind::Device) {
                if (first)
                    result.devices.append(std::move(chunk.devices[device]));
                ++device;
            } else if (slot.kind == MappedChunk::Kind::Scene) {
                if (first)
                    result.scenes.append(std::move(chunk.scenes[scene]));
                ++scene;
            }
        }
    }

    const LocalizedOrder order;
    sortStablyBy(result.scenes, [&](const HASceneItem &scene) { return order.key(scene.name); });
    sortStablyBy(result.devices, [&](const HADeviceItem &device) { return orderKey(device, order); });
    return result;
}

Areas parseAreasResponse(const QJsonArray &areas)
{
    Areas result;
    result.rooms.append(HARoom::favorites());
    for (const QJsonValue &entry : areas) {
        const QJsonObject area = entry.toObject();
        const std::optional<QString> id = HAJson::text(area, u"id");
        const std::optional<QString> name = HAJson::text(area, u"name");
        if (!id || !name)
            continue;
        const HARoom room{*id, *name};
        result.rooms.append(room);
        if (const auto entities = HAJson::textList(area, u"entities")) {
            for (const QString &entityId : *entities)
                result.entityToRoom.insert(entityId, room);
        }
    }
    return result;
}

void applyStateUpdate(const QJsonObject &stateObject, HADeviceItem &device)
{
    const std::optional<QString> state = HAJson::text(stateObject, kState);
    if (!state)
        return;
    const QJsonObject attrs = attributesOf(stateObject);
    std::optional<HADeviceItem> rebuilt = makeDevice(device.id, *state, attrs, device.room, nullptr);
    if (!rebuilt)
        return;
    HADeviceItem &next = *rebuilt;
    if (const auto updated = HAJson::text(stateObject, kLastUpdated))
        next.updatedAt = parseTimestamp(*updated);
    if (device.updatedAt && next.updatedAt && *next.updatedAt < *device.updatedAt)
        return;

    if (next.domain == HADomain::Climate && !attrs.contains(u"temperature_unit"))
        next.temperatureUnit = device.temperatureUnit;
    next.isFavorite = device.isFavorite;
    const bool sameColor = next.rgbColor == device.rgbColor && next.colorTempKelvin == device.colorTempKelvin;
    next.activePresetId = sameColor ? device.activePresetId : std::nullopt;
    if (next.domain == HADomain::Light && !next.isOn) {
        next.brightnessPct = device.brightnessPct;
        next.rgbColor = device.rgbColor;
        next.colorTempKelvin = device.colorTempKelvin;
    }
    device = std::move(next);
}

} // namespace HAEntityMapper
