// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyntheticHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// splitmix64: small, fast and the same on every platform (unlike the
// standard distributions).
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) { }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int bound) { return bound <= 0 ? 0 : int(next() % std::uint64_t(bound)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &items)
    {
        return items[std::size_t(below(int(N)))];
    }

private:
    std::uint64_t m_state;
};

constexpr std::array<QStringView, 16> kAreaNames{u"Living Room", u"Kitchen",    u"Sala de Estar", u"Escritório",
                                                 u"Bedroom",     u"Quarto",     u"Garage",        u"Área de Serviço",
                                                 u"Bathroom",    u"Office",     u"Dining Room",   u"Hall",
                                                 u"Cozinha",     u"Sala de TV", u"Garden",        u"Varanda"};

QString slug(const QString &name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out.append(c);
        else if (!out.isEmpty() && !out.endsWith(u'_'))
            out.append(u'_');
    }
    while (out.endsWith(u'_'))
        out.chop(1);
    return out;
}

// 2025-06-01T12:00:00Z
constexpr qint64 kBaseSeconds = 1748779200;

QString timestamp(qint64 seconds, int micros)
{
    const qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    // Civil date from days since the epoch.
    qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    qint64 year = yoe + era * 400;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 day = doy - (153 * mp + 2) / 5 + 1;
    const qint64 month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2)
        ++year;
    const qint64 hour = rest / 3600;
    rest %= 3600;
    return QString::asprintf("%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%06d+00:00", year, month, day, hour, rest / 60,
                             rest % 60, micros);
}

QString contextId(Random &random)
{
    static constexpr char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    QString id;
    id.reserve(26);
    for (int i = 0; i < 26; ++i)
        id.append(QLatin1Char(alphabet[random.below(32)]));
    return id;
}

enum class Kind {
    Light,
    LightGroup,
    Switch,
    Fan,
    Climate,
    Cover,
    Lock,
    MediaPlayer,
    Sensor,
    BinarySensor,
    Scene,
    Script,
    Other,
};

// Shares close to real installations: readings dominate, then lights.
Kind kindFor(Random &random)
{
    const int roll = random.below(1000);
    if (roll < 340)
        return Kind::Sensor;
    if (roll < 490)
        return Kind::BinarySensor;
    if (roll < 610)
        return Kind::Light;
    if (roll < 625)
        return Kind::LightGroup;
    if (roll < 685)
        return Kind::Switch;
    if (roll < 695)
        return Kind::Fan;
    if (roll < 725)
        return Kind::Climate;
    if (roll < 755)
        return Kind::Cover;
    if (roll < 770)
        return Kind::Lock;
    if (roll < 800)
        return Kind::MediaPlayer;
    if (roll < 830)
        return Kind::Scene;
    if (roll < 860)
        return Kind::Script;
    return Kind::Other;
}

struct Entity {
    QString domain;
    QString name;
    QString state;
    QJsonObject attributes;
};

class Generator
{
public:
    Generator(int entityCount, quint32 seed) : m_random(seed), m_entityCount(entityCount)
    {
        const int areaCount = std::max(3, entityCount / 40);
        for (int i = 0; i < areaCount; ++i) {
            const QString base = kAreaNames[std::size_t(i) % kAreaNames.size()].toString();
            const int round = i / int(kAreaNames.size());
            m_areaNames << (round == 0 ? base : u"%1 %2"_s.arg(base).arg(round + 1));
            m_areaEntities.emplace_back();
        }
    }

    SyntheticHome::Installation run()
    {
        QJsonArray states;
        for (int i = 0; i < m_entityCount; ++i) {
            // About one entity in five has no area, as in real installations.
            const int area = m_random.chance(20) ? -1 : m_random.below(int(m_areaNames.size()));
            const QString place = area >= 0 ? m_areaNames[area] : m_areaNames[m_random.below(int(m_areaNames.size()))];
            Entity entity = make(kindFor(m_random), place, area);
            QString id = entity.domain + u'.' + slug(entity.name);
            if (m_usedIds.contains(id))
                id += u"_%1"_s.arg(i);
            m_usedIds.insert(id);
            if (entity.domain == u"light"_s || entity.domain == u"switch"_s) {
                m_recent.append(id);
                if (m_recent.size() > 6)
                    m_recent.removeFirst();
            }
            if (area >= 0)
                m_areaEntities[std::size_t(area)].append(id);

            const qint64 changed = kBaseSeconds - m_random.below(86400 * 3);
            const qint64 updated = changed + m_random.below(600);
            QJsonObject state{
                {u"entity_id"_s, id},
                {u"state"_s, entity.state},
                {u"attributes"_s, entity.attributes},
                {u"last_changed"_s, timestamp(changed, m_random.below(1'000'000))},
                {u"last_reported"_s, timestamp(updated, m_random.below(1'000'000))},
                {u"last_updated"_s, timestamp(updated, m_random.below(1'000'000))},
                {u"context"_s, QJsonObject{{u"id"_s, contextId(m_random)},
                                           {u"parent_id"_s, QJsonValue()},
                                           {u"user_id"_s, QJsonValue()}}},
            };
            states.append(state);
        }

        QJsonArray areas;
        for (qsizetype i = 0; i < m_areaNames.size(); ++i) {
            areas.append(QJsonObject{{u"id"_s, slug(m_areaNames[i])},
                                     {u"name"_s, m_areaNames[i]},
                                     {u"entities"_s, QJsonArray::fromStringList(m_areaEntities[std::size_t(i)])}});
        }
        return {QJsonDocument(states).toJson(QJsonDocument::Compact),
                QJsonDocument(areas).toJson(QJsonDocument::Compact), int(m_areaNames.size())};
    }

private:
    // One entity of the kind, named after its place. A number label is drawn
    // for every kind, whether it uses one or not, so that each kind draws the
    // same count of random numbers as it always has.
    Entity make(Kind kind, const QString &place, int area)
    {
        const QString number = QString::number(m_random.below(9) + 1);
        switch (kind) {
        case Kind::Light:
            return light(place, number);
        case Kind::LightGroup:
            return lightGroup(place);
        case Kind::Switch:
            return switchEntity(place);
        case Kind::Fan:
            return fan(place);
        case Kind::Climate:
            return climate(place, area);
        case Kind::Cover:
            return cover(place);
        case Kind::Lock:
            return lock(place);
        case Kind::MediaPlayer:
            return mediaPlayer(place);
        case Kind::Sensor:
            return sensor(place, number);
        case Kind::BinarySensor:
            return binarySensor(place, number);
        case Kind::Scene:
            return scene(place);
        case Kind::Script:
            return script(place, number);
        case Kind::Other:
            break;
        }
        return otherDomain(place, number);
    }

    Entity light(const QString &place, const QString &number)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 8> names{u"Ceiling Light", u"Floor Lamp", u"Desk Lamp",    u"Spots",
                                                          u"Bedside Lamp",  u"LED Strip",  u"TV Backlight", u"Pendant"};
        Entity e{u"light"_s, place + u' ' + r.pick(names).toString() + u' ' + number, {}, {}};
        const bool on = r.chance(45);
        e.state = r.chance(3) ? u"unavailable"_s : on ? u"on"_s : u"off"_s;
        QJsonObject a{{u"friendly_name"_s, e.name}, {u"supported_features"_s, r.chance(30) ? 44 : 40}};
        addColorModes(a, on);
        if (r.chance(20))
            a[u"current_power_w"_s] = r.below(600) / 10.0;
        e.attributes = a;
        return e;
    }

    // On/off only, brightness, white temperature, or temperature and colour.
    void addColorModes(QJsonObject &a, bool on)
    {
        Random &r = m_random;
        const int modes = r.below(4);
        if (modes == 0) {
            a[u"supported_color_modes"_s] = QJsonArray{u"onoff"_s};
            a[u"color_mode"_s] = on ? QJsonValue(u"onoff"_s) : QJsonValue();
            return;
        }
        if (modes == 1) {
            a[u"supported_color_modes"_s] = QJsonArray{u"brightness"_s};
            a[u"color_mode"_s] = on ? QJsonValue(u"brightness"_s) : QJsonValue();
            a[u"brightness"_s] = on ? QJsonValue(r.below(255) + 1) : QJsonValue();
            return;
        }
        a[u"supported_color_modes"_s] = modes == 2 ? QJsonArray{u"color_temp"_s} : QJsonArray{u"color_temp"_s, u"hs"_s};
        a[u"min_color_temp_kelvin"_s] = 2000;
        a[u"max_color_temp_kelvin"_s] = 6535;
        a[u"min_mireds"_s] = 153;
        a[u"max_mireds"_s] = 500;
        if (modes == 3)
            a[u"effect_list"_s] = QJsonArray{u"colorloop"_s, u"random"_s, u"off"_s};
        if (!on)
            return;
        a[u"brightness"_s] = r.below(255) + 1;
        const int kelvin = 2000 + r.below(4536);
        a[u"color_temp_kelvin"_s] = kelvin;
        a[u"color_temp"_s] = 1'000'000 / kelvin;
        a[u"color_mode"_s] = modes == 3 && r.chance(50) ? u"hs"_s : u"color_temp"_s;
        a[u"hs_color"_s] = QJsonArray{r.below(360), r.below(100)};
        a[u"rgb_color"_s] = QJsonArray{r.below(256), r.below(256), r.below(256)};
        a[u"xy_color"_s] = QJsonArray{0.4 + r.below(100) / 1000.0, 0.35 + r.below(100) / 1000.0};
        if (modes == 3)
            a[u"effect"_s] = u"off"_s;
    }

    Entity lightGroup(const QString &place)
    {
        Random &r = m_random;
        Entity e{u"light"_s, place + u" Lights"_s, r.chance(50) ? u"on"_s : u"off"_s, {}};
        QJsonObject a{{u"friendly_name"_s, e.name},
                      {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}},
                      {u"entity_id"_s, QJsonArray::fromStringList(m_recent)},
                      {u"supported_features"_s, 0}};
        if (e.state == u"on"_s)
            a[u"brightness"_s] = r.below(255) + 1;
        e.attributes = a;
        return e;
    }

    Entity switchEntity(const QString &place)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 6> names{u"TV Plug",  u"Coffee Machine", u"Light Switch",
                                                          u"Fan Plug", u"Heater",         u"Pump"};
        Entity e{u"switch"_s, place + u' ' + r.pick(names).toString(), r.chance(40) ? u"on"_s : u"off"_s, {}};
        QJsonObject a{{u"friendly_name"_s, e.name}};
        if (r.chance(40))
            a[u"current_power_w"_s] = r.below(20000) / 10.0;
        if (r.chance(10))
            a[u"assumed_state"_s] = true;
        e.attributes = a;
        return e;
    }

    Entity fan(const QString &place)
    {
        Random &r = m_random;
        Entity e{u"fan"_s, place + u" Purifier"_s, r.chance(40) ? u"on"_s : u"off"_s, {}};
        e.attributes = QJsonObject{{u"friendly_name"_s, e.name},
                                   {u"percentage"_s, r.below(101)},
                                   {u"percentage_step"_s, 33.333333333333336},
                                   {u"preset_modes"_s, QJsonArray{u"auto"_s, u"sleep"_s}},
                                   {u"preset_mode"_s, QJsonValue()},
                                   {u"supported_features"_s, 57}};
        return e;
    }

    Entity climate(const QString &place, int area)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 4> modes{u"heat", u"cool", u"off", u"auto"};
        // Climate devices without an area carry the room in their name, in
        // the Portuguese style u"Ar Sala de Estar"_s.
        Entity e{
            u"climate"_s, (area < 0 ? u"Ar "_s : QString()) + place + u" Thermostat"_s, r.pick(modes).toString(), {}};
        const bool fahrenheit = r.chance(15);
        QJsonObject a{{u"friendly_name"_s, e.name},
                      {u"hvac_modes"_s, QJsonArray{u"off"_s, u"heat"_s, u"cool"_s, u"auto"_s}},
                      {u"min_temp"_s, fahrenheit ? 45 : 7},
                      {u"max_temp"_s, fahrenheit ? 95 : 35},
                      {u"target_temp_step"_s, r.chance(50) ? 0.5 : 1},
                      {u"current_temperature"_s, (fahrenheit ? 680 : 200) + r.below(60) / 10.0},
                      {u"temperature"_s, (fahrenheit ? 68 : 20) + r.below(8) * 0.5},
                      {u"fan_modes"_s, QJsonArray{u"auto"_s, u"low"_s, u"medium"_s, u"high"_s}},
                      {u"fan_mode"_s, u"auto"_s},
                      {u"hvac_action"_s, u"idle"_s},
                      {u"supported_features"_s, 393}};
        if (fahrenheit)
            a[u"temperature_unit"_s] = u"°F"_s;
        e.attributes = a;
        return e;
    }

    Entity cover(const QString &place)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 5> classes{u"blind", u"shutter", u"garage", u"gate", u"door"};
        const QString deviceClass = r.pick(classes).toString();
        const int roll = r.below(10);
        const QString state = roll < 5 ? u"closed"_s : roll < 9 ? u"open"_s : u"opening"_s;
        Entity e{u"cover"_s, place + u' ' + deviceClass.at(0).toUpper() + deviceClass.mid(1), state, {}};
        QJsonObject a{{u"friendly_name"_s, e.name}, {u"device_class"_s, deviceClass}, {u"supported_features"_s, 15}};
        if (deviceClass == u"blind"_s || deviceClass == u"shutter"_s)
            a[u"current_position"_s] = state == u"closed"_s ? 0 : r.below(101);
        e.attributes = a;
        return e;
    }

    Entity lock(const QString &place)
    {
        const int roll = m_random.below(20);
        Entity e{u"lock"_s,
                 place + u" Door Lock"_s,
                 roll == 0   ? u"jammed"_s
                 : roll < 14 ? u"locked"_s
                             : u"unlocked"_s,
                 {}};
        e.attributes = QJsonObject{{u"friendly_name"_s, e.name}, {u"supported_features"_s, 1}};
        return e;
    }

    Entity mediaPlayer(const QString &place)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 5> names{u"Streaming Stick", u"TV", u"Speaker", u"Receiver",
                                                          u"Smart Display"};
        static constexpr std::array<QStringView, 6> states{u"playing", u"paused", u"idle", u"off", u"standby", u"on"};
        const QString what = r.pick(names).toString();
        Entity e{u"media_player"_s, place + u' ' + what, r.pick(states).toString(), {}};
        QJsonObject a{{u"friendly_name"_s, e.name}, {u"supported_features"_s, r.chance(50) ? 152461 : 21437}};
        if (what == u"Speaker"_s)
            a[u"device_class"_s] = u"speaker"_s;
        else if (what == u"Receiver"_s)
            a[u"device_class"_s] = u"receiver"_s;
        else if (what == u"TV"_s)
            a[u"device_class"_s] = u"tv"_s;
        if (e.state != u"off"_s && e.state != u"standby"_s)
            addPlayback(a, e.state);
        e.attributes = a;
        return e;
    }

    // Volume and source of a player that is on, and the media it plays.
    void addPlayback(QJsonObject &a, const QString &state)
    {
        Random &r = m_random;
        a[u"volume_level"_s] = r.below(100) / 100.0;
        a[u"is_volume_muted"_s] = false;
        a[u"source"_s] = r.chance(50) ? u"HDMI 1"_s : u"Spotify"_s;
        if (r.chance(60))
            a[u"app_name"_s] = r.chance(50) ? u"Netflix"_s : u"Spotify"_s;
        if (state != u"playing"_s && state != u"paused"_s)
            return;
        a[u"media_title"_s] = u"Track %1"_s.arg(r.below(500));
        if (r.chance(50))
            a[u"media_artist"_s] = u"Artist %1"_s.arg(r.below(50));
        a[u"media_duration"_s] = 180 + r.below(240);
        a[u"media_position"_s] = r.below(180);
    }

    Entity sensor(const QString &place, const QString &number)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 8> classes{u"temperature", u"temperature", u"humidity", u"power",
                                                            u"battery",     u"illuminance", u"energy",   u""};
        const QString deviceClass = r.pick(classes).toString();
        Entity e{
            u"sensor"_s, place + u' ' + (deviceClass.isEmpty() ? u"Uptime"_s : deviceClass) + u' ' + number, {}, {}};
        QJsonObject a{{u"friendly_name"_s, e.name}, {u"state_class"_s, u"measurement"_s}};
        if (!deviceClass.isEmpty())
            a[u"device_class"_s] = deviceClass;
        const QString value = reading(deviceClass, a);
        const int roll = r.below(40);
        e.state = roll == 0 ? u"unavailable"_s : roll == 1 ? u"unknown"_s : value;
        e.attributes = a;
        return e;
    }

    // A sensor's reading for its class, with the unit it comes in.
    QString reading(const QString &deviceClass, QJsonObject &a)
    {
        Random &r = m_random;
        if (deviceClass == u"temperature"_s) {
            const bool fahrenheit = r.chance(10);
            a[u"unit_of_measurement"_s] = fahrenheit ? u"°F"_s : u"°C"_s;
            QString value = QString::number((fahrenheit ? 600 : 160) + r.below(150), 'f', 0);
            value.insert(value.size() - 1, u'.');
            return value;
        }
        if (deviceClass == u"humidity"_s) {
            a[u"unit_of_measurement"_s] = u"%"_s;
            return QString::number(30 + r.below(50));
        }
        if (deviceClass == u"power"_s) {
            const bool kilo = r.chance(15);
            a[u"unit_of_measurement"_s] = kilo ? u"kW"_s : u"W"_s;
            return kilo ? QString::number(r.below(5000) / 1000.0, 'f', 3) : QString::number(r.below(3000));
        }
        if (deviceClass == u"battery"_s) {
            a[u"unit_of_measurement"_s] = u"%"_s;
            return QString::number(r.below(101));
        }
        if (deviceClass == u"illuminance"_s) {
            a[u"unit_of_measurement"_s] = u"lx"_s;
            return QString::number(r.below(2000));
        }
        if (deviceClass == u"energy"_s) {
            a[u"unit_of_measurement"_s] = u"kWh"_s;
            a[u"state_class"_s] = u"total_increasing"_s;
            return QString::number(r.below(100000) / 10.0, 'f', 1);
        }
        return QString::number(r.below(1000000));
    }

    Entity binarySensor(const QString &place, const QString &number)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 9> classes{u"door",      u"window",       u"motion",
                                                            u"occupancy", u"opening",      u"garage_door",
                                                            u"smoke",     u"connectivity", u"moisture"};
        const QString deviceClass = r.pick(classes).toString();
        Entity e{u"binary_sensor"_s,
                 place + u' ' + deviceClass + u' ' + number,
                 r.chance(3)    ? u"unavailable"_s
                 : r.chance(30) ? u"on"_s
                                : u"off"_s,
                 {}};
        e.attributes = QJsonObject{{u"friendly_name"_s, e.name}, {u"device_class"_s, deviceClass}};
        return e;
    }

    Entity scene(const QString &place)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 8> names{u"Cena Jantar", u"Movie Night", u"Boa Noite",     u"Relax",
                                                          u"Cheguei",     u"Work",        u"Desligar Tudo", u"Reading"};
        const QString state =
            r.chance(25) ? u"unknown"_s : timestamp(kBaseSeconds - r.below(86400 * 7), r.below(1'000'000));
        Entity e{u"scene"_s, r.pick(names).toString() + u' ' + place, state, {}};
        e.attributes = QJsonObject{{u"friendly_name"_s, e.name},
                                   {u"entity_id"_s, QJsonArray::fromStringList(m_recent)},
                                   {u"id"_s, QString::number(r.next() % 10'000'000'000ull)}};
        return e;
    }

    Entity script(const QString &place, const QString &number)
    {
        Random &r = m_random;
        Entity e{u"script"_s, place + u" Routine "_s + number, r.chance(5) ? u"on"_s : u"off"_s, {}};
        e.attributes =
            QJsonObject{{u"friendly_name"_s, e.name},
                        {u"mode"_s, u"single"_s},
                        {u"current"_s, 0},
                        {u"last_triggered"_s,
                         r.chance(70) ? QJsonValue(timestamp(kBaseSeconds - r.below(86400 * 30), r.below(1'000'000)))
                                      : QJsonValue()}};
        return e;
    }

    // A domain the client does not show.
    Entity otherDomain(const QString &place, const QString &number)
    {
        Random &r = m_random;
        static constexpr std::array<QStringView, 5> domains{u"automation", u"input_boolean", u"update", u"person",
                                                            u"input_select"};
        const QString domain = r.pick(domains).toString();
        Entity e{domain, place + u' ' + domain + u' ' + number, r.chance(50) ? u"on"_s : u"off"_s, {}};
        e.attributes = QJsonObject{{u"friendly_name"_s, e.name}, {u"icon"_s, u"mdi:robot"_s}};
        return e;
    }

    Random m_random;
    int m_entityCount;
    QStringList m_areaNames;
    std::vector<QStringList> m_areaEntities;
    QSet<QString> m_usedIds;
    QStringList m_recent;
};

} // namespace

namespace SyntheticHome {

Installation generate(int entityCount, quint32 seed)
{
    return Generator(entityCount, seed).run();
}

QJsonObject nextState(const QJsonObject &state, int step)
{
    QJsonObject next = state;
    QJsonObject attributes = state.value(u"attributes"_s).toObject();
    const QString id = state.value(u"entity_id"_s).toString();
    const QString current = state.value(u"state"_s).toString();
    if (id.startsWith(u"light."_s)) {
        const bool on = step % 2 == 0;
        next[u"state"_s] = on ? u"on"_s : u"off"_s;
        if (on)
            attributes[u"brightness"_s] = 1 + (step * 37) % 255;
        else
            attributes.remove(u"brightness"_s);
    } else if (id.startsWith(u"sensor."_s)) {
        next[u"state"_s] = QString::number(15 + (step * 13) % 200 / 10.0, 'f', 1);
    } else if (current == u"on"_s || current == u"off"_s) {
        next[u"state"_s] = current == u"on"_s ? u"off"_s : u"on"_s;
    }
    next[u"attributes"_s] = attributes;
    const auto stamp = timestamp(kBaseSeconds + step, int((qint64(step) * 7919) % 1'000'000));
    next[u"last_updated"_s] = stamp;
    next[u"last_reported"_s] = stamp;
    return next;
}

} // namespace SyntheticHome
