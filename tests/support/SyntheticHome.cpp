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

constexpr std::array<const char *, 16> kAreaNames{
    "Living Room", "Kitchen", "Sala de Estar", "Escritório", "Bedroom", "Quarto",     "Garage", "Área de Serviço",
    "Bathroom",    "Office",  "Dining Room",   "Hall",       "Cozinha", "Sala de TV", "Garden", "Varanda"};

QString slug(const QString &name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out.append(c);
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('_')))
            out.append(QLatin1Char('_'));
    }
    while (out.endsWith(QLatin1Char('_')))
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
            const QString base = QString::fromUtf8(kAreaNames[std::size_t(i) % kAreaNames.size()]);
            const int round = i / int(kAreaNames.size());
            m_areaNames << (round == 0 ? base : QStringLiteral("%1 %2").arg(base).arg(round + 1));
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
            QString id = entity.domain + QLatin1Char('.') + slug(entity.name);
            if (m_usedIds.contains(id))
                id += QStringLiteral("_%1").arg(i);
            m_usedIds.insert(id);
            if (entity.domain == QLatin1String("light") || entity.domain == QLatin1String("switch")) {
                m_recent.append(id);
                if (m_recent.size() > 6)
                    m_recent.removeFirst();
            }
            if (area >= 0)
                m_areaEntities[std::size_t(area)].append(id);

            const qint64 changed = kBaseSeconds - m_random.below(86400 * 3);
            const qint64 updated = changed + m_random.below(600);
            QJsonObject state{
                {"entity_id", id},
                {"state", entity.state},
                {"attributes", entity.attributes},
                {"last_changed", timestamp(changed, m_random.below(1'000'000))},
                {"last_reported", timestamp(updated, m_random.below(1'000'000))},
                {"last_updated", timestamp(updated, m_random.below(1'000'000))},
                {"context",
                 QJsonObject{{"id", contextId(m_random)}, {"parent_id", QJsonValue()}, {"user_id", QJsonValue()}}},
            };
            states.append(state);
        }

        QJsonArray areas;
        for (qsizetype i = 0; i < m_areaNames.size(); ++i) {
            areas.append(QJsonObject{{"id", slug(m_areaNames[i])},
                                     {"name", m_areaNames[i]},
                                     {"entities", QJsonArray::fromStringList(m_areaEntities[std::size_t(i)])}});
        }
        return {QJsonDocument(states).toJson(QJsonDocument::Compact),
                QJsonDocument(areas).toJson(QJsonDocument::Compact), int(m_areaNames.size())};
    }

private:
    Entity make(Kind kind, const QString &place, int area)
    {
        Random &r = m_random;
        const QString number = QString::number(r.below(9) + 1);
        switch (kind) {
        case Kind::Light: {
            static constexpr std::array<const char *, 8> names{"Ceiling Light", "Floor Lamp",   "Desk Lamp",
                                                               "Spots",         "Bedside Lamp", "LED Strip",
                                                               "TV Backlight",  "Pendant"};
            Entity e{"light",
                     place + QLatin1Char(' ') + QString::fromUtf8(r.pick(names)) + QLatin1Char(' ') + number,
                     {},
                     {}};
            const bool on = r.chance(45);
            e.state = r.chance(3) ? QStringLiteral("unavailable") : on ? QStringLiteral("on") : QStringLiteral("off");
            QJsonObject a{{"friendly_name", e.name}, {"supported_features", r.chance(30) ? 44 : 40}};
            const int modes = r.below(4);
            if (modes == 0) {
                a["supported_color_modes"] = QJsonArray{"onoff"};
                a["color_mode"] = on ? QJsonValue("onoff") : QJsonValue();
            } else if (modes == 1) {
                a["supported_color_modes"] = QJsonArray{"brightness"};
                a["color_mode"] = on ? QJsonValue("brightness") : QJsonValue();
                a["brightness"] = on ? QJsonValue(r.below(255) + 1) : QJsonValue();
            } else {
                a["supported_color_modes"] = modes == 2 ? QJsonArray{"color_temp"} : QJsonArray{"color_temp", "hs"};
                a["min_color_temp_kelvin"] = 2000;
                a["max_color_temp_kelvin"] = 6535;
                a["min_mireds"] = 153;
                a["max_mireds"] = 500;
                if (modes == 3)
                    a["effect_list"] = QJsonArray{"colorloop", "random", "off"};
                if (on) {
                    a["brightness"] = r.below(255) + 1;
                    const int kelvin = 2000 + r.below(4536);
                    a["color_temp_kelvin"] = kelvin;
                    a["color_temp"] = 1'000'000 / kelvin;
                    a["color_mode"] = modes == 3 && r.chance(50) ? "hs" : "color_temp";
                    a["hs_color"] = QJsonArray{r.below(360), r.below(100)};
                    a["rgb_color"] = QJsonArray{r.below(256), r.below(256), r.below(256)};
                    a["xy_color"] = QJsonArray{0.4 + r.below(100) / 1000.0, 0.35 + r.below(100) / 1000.0};
                    if (modes == 3)
                        a["effect"] = "off";
                }
            }
            if (r.chance(20))
                a["current_power_w"] = r.below(600) / 10.0;
            e.attributes = a;
            return e;
        }
        case Kind::LightGroup: {
            Entity e{"light", place + QStringLiteral(" Lights"), r.chance(50) ? "on" : "off", {}};
            QJsonObject a{{"friendly_name", e.name},
                          {"supported_color_modes", QJsonArray{"brightness"}},
                          {"entity_id", QJsonArray::fromStringList(m_recent)},
                          {"supported_features", 0}};
            if (e.state == QLatin1String("on"))
                a["brightness"] = r.below(255) + 1;
            e.attributes = a;
            return e;
        }
        case Kind::Switch: {
            static constexpr std::array<const char *, 6> names{"TV Plug",  "Coffee Machine", "Light Switch",
                                                               "Fan Plug", "Heater",         "Pump"};
            Entity e{
                "switch", place + QLatin1Char(' ') + QString::fromUtf8(r.pick(names)), r.chance(40) ? "on" : "off", {}};
            QJsonObject a{{"friendly_name", e.name}};
            if (r.chance(40))
                a["current_power_w"] = r.below(20000) / 10.0;
            if (r.chance(10))
                a["assumed_state"] = true;
            e.attributes = a;
            return e;
        }
        case Kind::Fan: {
            Entity e{"fan", place + QStringLiteral(" Purifier"), r.chance(40) ? "on" : "off", {}};
            e.attributes = QJsonObject{{"friendly_name", e.name},
                                       {"percentage", r.below(101)},
                                       {"percentage_step", 33.333333333333336},
                                       {"preset_modes", QJsonArray{"auto", "sleep"}},
                                       {"preset_mode", QJsonValue()},
                                       {"supported_features", 57}};
            return e;
        }
        case Kind::Climate: {
            static constexpr std::array<const char *, 4> modes{"heat", "cool", "off", "auto"};
            // Climate devices without an area carry the room in their name,
            // in the Portuguese style "Ar Sala de Estar".
            Entity e{"climate",
                     (area < 0 ? QStringLiteral("Ar ") : QString()) + place + QStringLiteral(" Thermostat"),
                     QString::fromUtf8(r.pick(modes)),
                     {}};
            const bool fahrenheit = r.chance(15);
            QJsonObject a{{"friendly_name", e.name},
                          {"hvac_modes", QJsonArray{"off", "heat", "cool", "auto"}},
                          {"min_temp", fahrenheit ? 45 : 7},
                          {"max_temp", fahrenheit ? 95 : 35},
                          {"target_temp_step", r.chance(50) ? 0.5 : 1},
                          {"current_temperature", (fahrenheit ? 680 : 200) + r.below(60) / 10.0},
                          {"temperature", (fahrenheit ? 68 : 20) + r.below(8) * 0.5},
                          {"fan_modes", QJsonArray{"auto", "low", "medium", "high"}},
                          {"fan_mode", "auto"},
                          {"hvac_action", "idle"},
                          {"supported_features", 393}};
            if (fahrenheit)
                a["temperature_unit"] = QString::fromUtf8("°F");
            e.attributes = a;
            return e;
        }
        case Kind::Cover: {
            static constexpr std::array<const char *, 5> classes{"blind", "shutter", "garage", "gate", "door"};
            const QString deviceClass = QString::fromUtf8(r.pick(classes));
            const int roll = r.below(10);
            const QString state = roll < 5 ? "closed" : roll < 9 ? "open" : "opening";
            Entity e{"cover", place + QLatin1Char(' ') + deviceClass.at(0).toUpper() + deviceClass.mid(1), state, {}};
            QJsonObject a{{"friendly_name", e.name}, {"device_class", deviceClass}, {"supported_features", 15}};
            if (deviceClass == QLatin1String("blind") || deviceClass == QLatin1String("shutter"))
                a["current_position"] = state == QLatin1String("closed") ? 0 : r.below(101);
            e.attributes = a;
            return e;
        }
        case Kind::Lock: {
            const int roll = r.below(20);
            Entity e{"lock",
                     place + QStringLiteral(" Door Lock"),
                     roll == 0   ? "jammed"
                     : roll < 14 ? "locked"
                                 : "unlocked",
                     {}};
            e.attributes = QJsonObject{{"friendly_name", e.name}, {"supported_features", 1}};
            return e;
        }
        case Kind::MediaPlayer: {
            static constexpr std::array<const char *, 5> names{"Streaming Stick", "TV", "Speaker", "Receiver",
                                                               "Smart Display"};
            static constexpr std::array<const char *, 6> states{"playing", "paused", "idle", "off", "standby", "on"};
            const QString what = QString::fromUtf8(r.pick(names));
            Entity e{"media_player", place + QLatin1Char(' ') + what, QString::fromUtf8(r.pick(states)), {}};
            QJsonObject a{{"friendly_name", e.name}, {"supported_features", r.chance(50) ? 152461 : 21437}};
            if (what == QLatin1String("Speaker"))
                a["device_class"] = "speaker";
            else if (what == QLatin1String("Receiver"))
                a["device_class"] = "receiver";
            else if (what == QLatin1String("TV"))
                a["device_class"] = "tv";
            if (e.state != QLatin1String("off") && e.state != QLatin1String("standby")) {
                a["volume_level"] = r.below(100) / 100.0;
                a["is_volume_muted"] = false;
                a["source"] = r.chance(50) ? "HDMI 1" : "Spotify";
                if (r.chance(60))
                    a["app_name"] = r.chance(50) ? "Netflix" : "Spotify";
                if (e.state == QLatin1String("playing") || e.state == QLatin1String("paused")) {
                    a["media_title"] = QStringLiteral("Track %1").arg(r.below(500));
                    if (r.chance(50))
                        a["media_artist"] = QStringLiteral("Artist %1").arg(r.below(50));
                    a["media_duration"] = 180 + r.below(240);
                    a["media_position"] = r.below(180);
                }
            }
            e.attributes = a;
            return e;
        }
        case Kind::Sensor: {
            static constexpr std::array<const char *, 8> classes{"temperature", "temperature", "humidity", "power",
                                                                 "battery",     "illuminance", "energy",   ""};
            const QString deviceClass = QString::fromUtf8(r.pick(classes));
            Entity e{"sensor",
                     place + QLatin1Char(' ') + (deviceClass.isEmpty() ? QStringLiteral("Uptime") : deviceClass) +
                         QLatin1Char(' ') + number,
                     {},
                     {}};
            QJsonObject a{{"friendly_name", e.name}, {"state_class", "measurement"}};
            if (!deviceClass.isEmpty())
                a["device_class"] = deviceClass;
            QString value;
            if (deviceClass == QLatin1String("temperature")) {
                const bool fahrenheit = r.chance(10);
                a["unit_of_measurement"] = QString::fromUtf8(fahrenheit ? "°F" : "°C");
                value = QString::number((fahrenheit ? 600 : 160) + r.below(150), 'f', 0);
                value.insert(value.size() - 1, QLatin1Char('.'));
            } else if (deviceClass == QLatin1String("humidity")) {
                a["unit_of_measurement"] = "%";
                value = QString::number(30 + r.below(50));
            } else if (deviceClass == QLatin1String("power")) {
                const bool kilo = r.chance(15);
                a["unit_of_measurement"] = kilo ? "kW" : "W";
                value = kilo ? QString::number(r.below(5000) / 1000.0, 'f', 3) : QString::number(r.below(3000));
            } else if (deviceClass == QLatin1String("battery")) {
                a["unit_of_measurement"] = "%";
                value = QString::number(r.below(101));
            } else if (deviceClass == QLatin1String("illuminance")) {
                a["unit_of_measurement"] = "lx";
                value = QString::number(r.below(2000));
            } else if (deviceClass == QLatin1String("energy")) {
                a["unit_of_measurement"] = "kWh";
                a["state_class"] = "total_increasing";
                value = QString::number(r.below(100000) / 10.0, 'f', 1);
            } else {
                value = QString::number(r.below(1000000));
            }
            const int roll = r.below(40);
            e.state = roll == 0 ? QStringLiteral("unavailable") : roll == 1 ? QStringLiteral("unknown") : value;
            e.attributes = a;
            return e;
        }
        case Kind::BinarySensor: {
            static constexpr std::array<const char *, 9> classes{
                "door", "window", "motion", "occupancy", "opening", "garage_door", "smoke", "connectivity", "moisture"};
            const QString deviceClass = QString::fromUtf8(r.pick(classes));
            Entity e{"binary_sensor",
                     place + QLatin1Char(' ') + deviceClass + QLatin1Char(' ') + number,
                     r.chance(3)    ? "unavailable"
                     : r.chance(30) ? "on"
                                    : "off",
                     {}};
            e.attributes = QJsonObject{{"friendly_name", e.name}, {"device_class", deviceClass}};
            return e;
        }
        case Kind::Scene: {
            static constexpr std::array<const char *, 8> names{
                "Cena Jantar", "Movie Night", "Boa Noite", "Relax", "Cheguei", "Work", "Desligar Tudo", "Reading"};
            const QString state = r.chance(25) ? QStringLiteral("unknown")
                                               : timestamp(kBaseSeconds - r.below(86400 * 7), r.below(1'000'000));
            Entity e{"scene", QString::fromUtf8(r.pick(names)) + QLatin1Char(' ') + place, state, {}};
            e.attributes = QJsonObject{{"friendly_name", e.name},
                                       {"entity_id", QJsonArray::fromStringList(m_recent)},
                                       {"id", QString::number(r.next() % 10'000'000'000ull)}};
            return e;
        }
        case Kind::Script: {
            Entity e{"script", place + QStringLiteral(" Routine ") + number, r.chance(5) ? "on" : "off", {}};
            e.attributes = QJsonObject{
                {"friendly_name", e.name},
                {"mode", "single"},
                {"current", 0},
                {"last_triggered", r.chance(70)
                                       ? QJsonValue(timestamp(kBaseSeconds - r.below(86400 * 30), r.below(1'000'000)))
                                       : QJsonValue()}};
            return e;
        }
        case Kind::Other:
            break;
        }
        static constexpr std::array<const char *, 5> domains{"automation", "input_boolean", "update", "person",
                                                             "input_select"};
        const QString domain = QString::fromUtf8(r.pick(domains));
        Entity e{
            domain, place + QLatin1Char(' ') + domain + QLatin1Char(' ') + number, r.chance(50) ? "on" : "off", {}};
        e.attributes = QJsonObject{{"friendly_name", e.name}, {"icon", "mdi:robot"}};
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
    QJsonObject attributes = state.value(QLatin1String("attributes")).toObject();
    const QString id = state.value(QLatin1String("entity_id")).toString();
    const QString current = state.value(QLatin1String("state")).toString();
    if (id.startsWith(QLatin1String("light."))) {
        const bool on = step % 2 == 0;
        next[QLatin1String("state")] = on ? "on" : "off";
        if (on)
            attributes[QLatin1String("brightness")] = 1 + (step * 37) % 255;
        else
            attributes.remove(QLatin1String("brightness"));
    } else if (id.startsWith(QLatin1String("sensor."))) {
        next[QLatin1String("state")] = QString::number(15 + (step * 13) % 200 / 10.0, 'f', 1);
    } else if (current == QLatin1String("on") || current == QLatin1String("off")) {
        next[QLatin1String("state")] = current == QLatin1String("on") ? "off" : "on";
    }
    next[QLatin1String("attributes")] = attributes;
    const auto stamp = timestamp(kBaseSeconds + step, int((qint64(step) * 7919) % 1'000'000));
    next[QLatin1String("last_updated")] = stamp;
    next[QLatin1String("last_reported")] = stamp;
    return next;
}

} // namespace SyntheticHome
