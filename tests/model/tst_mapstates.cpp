// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceDescription.h"
#include "Ids.h"
#include "TestData.h"
#include "model/HAEntityMapper.h"
#include "model/L10n.h"
#include "model/LocalizedOrder.h"
#include "model/mapping/DeviceOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace HAEntityMapper;

namespace {

HATimestamp at(const char *text)
{
    const auto parsed = HATimestamp::parse(QString::fromLatin1(text));
    if (!parsed)
        qFatal("bad time literal %s", text);
    return *parsed;
}

const HARoom kSala{u"sala"_s, u"Sala"_s};
const HARoom kSalaDeEstar{u"sala_de_estar"_s, u"Sala de Estar"_s};
const HARoom kEscritorio{u"escritorio"_s, u"Escritório"_s};
const HARoom kCozinha{u"cozinha"_s, u"Cozinha"_s};

MappedStates map(const QJsonArray &states, const Areas &areas = {}, const UserLists &lists = {},
                 HATimestamp now = at("2024-03-01T10:00:00Z"), const QString &unit = u"°F"_s)
{
    return mapStates(states, areas, lists, now, unit);
}

} // namespace

// mapStates: the whole states list to sorted devices and scenes.
class TestMapStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void emptyListGivesNothing()
    {
        const MappedStates result = map(QJsonArray());
        QVERIFY(result.devices.isEmpty());
        QVERIFY(result.scenes.isEmpty());
    }

    void whichStateObjectsGiveDevices_data()
    {
        QTest::addColumn<QJsonArray>("states");
        QTest::addColumn<QStringList>("ignoredSuffixes");
        QTest::addColumn<QStringList>("deviceIds");
        QTest::addColumn<QStringList>("sceneIds");

        QTest::newRow("objects without a text entity_id or state are skipped")
            << TestData::jsonArray(
                   R"([{"state": "on"}, {"entity_id": "switch.a", "state": 1}, {"entity_id": "switch.b", "state": null},
                         {"entity_id": 7, "state": "on"}, {"entity_id": "switch.c", "state": "on"}])")
            << QStringList() << QStringList{"switch.c"} << QStringList();
        QTest::newRow("an empty ignored suffix skips everything, scenes included")
            << TestData::jsonArray(
                   R"([{"entity_id": "switch.a", "state": "on"}, {"entity_id": "scene.b", "state": "unknown"}])")
            << QStringList{""} << QStringList() << QStringList();
        QTest::newRow("the suffix _2 skips light.sala_2 and scene.noite_2 but not light.sala_2b")
            << TestData::jsonArray(
                   R"([{"entity_id": "light.sala_2", "state": "on"}, {"entity_id": "scene.noite_2", "state": "unknown"},
                         {"entity_id": "light.sala_2b", "state": "on"}])")
            << QStringList{"_x", "_2"} << QStringList{"light.sala_2b"} << QStringList();
        QTest::newRow("suffixes compare case-sensitively")
            << TestData::jsonArray(R"([{"entity_id": "switch.pump_OLD", "state": "on"}])") << QStringList{"_old"}
            << QStringList{"switch.pump_OLD"} << QStringList();
        QTest::newRow("a repeated entity keeps its first state object only")
            << TestData::jsonArray(
                   R"([{"entity_id": "switch.a", "state": "on", "attributes": {"friendly_name": "First"}},
                         {"entity_id": "switch.a", "state": "off", "attributes": {"friendly_name": "Second"}},
                         {"entity_id": "scene.s", "state": "unknown"}, {"entity_id": "scene.s", "state": "unknown"}])")
            << QStringList() << QStringList{"switch.a"} << QStringList{"scene.s"};
        QTest::newRow("entities the client does not show are left out")
            << TestData::jsonArray(
                   R"([{"entity_id": "automation.x", "state": "on"}, {"entity_id": "sensor.battery", "state": "80",
                          "attributes": {"device_class": "battery"}}, {"entity_id": "lock.door", "state": "locked"}])")
            << QStringList() << QStringList{"lock.door"} << QStringList();
        QTest::newRow("entries that are not objects are skipped")
            << TestData::jsonArray(R"([1, "switch.a", null, [], true, {"entity_id": "switch.b", "state": "on"}])")
            << QStringList() << QStringList{"switch.b"} << QStringList();
    }

    void whichStateObjectsGiveDevices()
    {
        QFETCH(QJsonArray, states);
        QFETCH(QStringList, ignoredSuffixes);
        QFETCH(QStringList, deviceIds);
        QFETCH(QStringList, sceneIds);

        const MappedStates result = map(states, {}, {{}, ignoredSuffixes, {}});
        QCOMPARE(idsOf(result.devices), deviceIds);
        QCOMPARE(idsOf(result.scenes), sceneIds);
        if (deviceIds == QStringList{"switch.a"})
            QCOMPARE(result.devices.front().name, u"First"_s);
    }

    void sceneActivation_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("lastActivated"); // empty: absent

        const QString activated = "2024-03-01T10:00:00.123456+00:00";
        QTest::newRow("activated 119 s ago is active")
            << activated << "2024-03-01T10:01:59.123456Z" << true << "2024-03-01T10:00:00.123456Z";
        QTest::newRow("activated one microsecond short of 120 s ago is active")
            << activated << "2024-03-01T10:02:00.123455Z" << true << "2024-03-01T10:00:00.123456Z";
        QTest::newRow("activated exactly 120 s ago is not active")
            << activated << "2024-03-01T10:02:00.123456Z" << false << "2024-03-01T10:00:00.123456Z";
        QTest::newRow("activated 5 s in the future is not active")
            << activated << "2024-03-01T09:59:55.123456Z" << false << "2024-03-01T10:00:00.123456Z";
        QTest::newRow("activated right now is active")
            << activated << "2024-03-01T10:00:00.123456Z" << true << "2024-03-01T10:00:00.123456Z";
        QTest::newRow("never activated (unknown) is not active") << "unknown"
                                                                 << "2024-03-01T10:00:00Z" << false << "";
        QTest::newRow("a date without a time is no activation") << "2024-03-01"
                                                                << "2024-03-01T00:00:30Z" << false << "";
    }

    void sceneActivation()
    {
        QFETCH(QString, state);
        QFETCH(QString, now);
        QFETCH(bool, active);
        QFETCH(QString, lastActivated);

        QJsonArray states{QJsonObject{{"entity_id", "scene.movie"}, {"state", state}}};
        const MappedStates result = map(states, {}, {}, *HATimestamp::parse(now));
        QCOMPARE(result.scenes.size(), 1);
        const HASceneItem &scene = result.scenes.front();
        QCOMPARE(scene.isActive, active);
        QCOMPARE(scene.lastActivated ? scene.lastActivated->toString() : QString(), lastActivated);
    }

    void sceneNames_data()
    {
        QTest::addColumn<QString>("friendlyName");
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");

        QTest::newRow("the first matching prefix is stripped case-insensitively and the rest trimmed")
            << "CENA  Filme" << QStringList{"Cena ", "cena"} << "Filme"
            << "sparkles";
        QTest::newRow("only one prefix is stripped")
            << "Cena Cena Jantar" << QStringList{"cena ", "cena cena "} << "Cena Jantar"
            << "fork.knife";
        QTest::newRow("the symbol comes from the name before stripping")
            << "Movie Relax" << QStringList{"Movie"} << "Relax"
            << "film.stack.fill";
        QTest::newRow("a name equal to a prefix becomes empty") << "Cena" << QStringList{"cena"} << ""
                                                                << "sparkles";
        QTest::newRow("without a match the name is kept as it came (trimmed)")
            << " Boa Noite " << QStringList{"cena"} << "Boa Noite"
            << "moon.stars.fill";
        QTest::newRow("accented prefixes fold case too") << u"ÉPOCA Natal"_s << QStringList{u"época "_s} << "Natal"
                                                         << "sparkles";
    }

    void sceneNames()
    {
        QFETCH(QString, friendlyName);
        QFETCH(QStringList, prefixes);
        QFETCH(QString, name);
        QFETCH(QString, icon);

        QJsonArray states{QJsonObject{{"entity_id", "scene.x"},
                                      {"state", "unknown"},
                                      {"attributes", QJsonObject{{"friendly_name", friendlyName},
                                                                 {"entity_id", QJsonArray{"light.a", "light.b"}}}}}};
        const MappedStates result = map(states, {}, {{}, {}, prefixes});
        QCOMPARE(result.scenes.size(), 1);
        QCOMPARE(result.scenes.front().name, name);
        QCOMPARE(result.scenes.front().iconSystemName, icon);
        QCOMPARE(result.scenes.front().memberEntityIds, (QStringList{"light.a", "light.b"}));
    }

    void scenesSortByNameNaturally()
    {
        const QJsonArray states = TestData::jsonArray(R"([
            {"entity_id": "scene.c", "state": "unknown", "attributes": {"friendly_name": "Scene 10"}},
            {"entity_id": "scene.a", "state": "unknown", "attributes": {"friendly_name": "scene 2"}},
            {"entity_id": "scene.d", "state": "unknown", "attributes": {"friendly_name": "Água"}},
            {"entity_id": "scene.b", "state": "unknown", "attributes": {"friendly_name": "Scene 2"}},
            {"entity_id": "scene.e", "state": "unknown", "attributes": {"friendly_name": "Zebra", "entity_id": "x"}}])");
        const MappedStates result = map(states);
        QCOMPARE(idsOf(result.scenes), (QStringList{"scene.d", "scene.a", "scene.b", "scene.c", "scene.e"}));
        QVERIFY(result.scenes.back().memberEntityIds.isEmpty());
    }

    void rooms_data()
    {
        QTest::addColumn<QString>("entityId");
        QTest::addColumn<QString>("friendlyName");
        QTest::addColumn<QString>("scriptRoomId"); // empty: no script command
        QTest::addColumn<QString>("roomId");

        // entityToRoom holds light.mapped -> cozinha; rooms are Sala, Sala de
        // Estar, Escritório and a punctuation-only room.
        QTest::newRow("the area map comes first") << "light.mapped"
                                                  << "Sala de Estar"
                                                  << ""
                                                  << "cozinha";
        QTest::newRow("a switch outside the map is unassigned whatever its name") << "switch.sala"
                                                                                  << "Sala"
                                                                                  << ""
                                                                                  << "__unassigned__";
        QTest::newRow("a climate device named after exactly one room goes there")
            << "climate.ac_1" << u"Ar do Escritório"_s << ""
            << "escritorio";
        QTest::newRow("a climate device whose id and name hold two rooms is unassigned") << "climate.ar_sala_de_estar"
                                                                                         << "Ar"
                                                                                         << ""
                                                                                         << "__unassigned__";
        QTest::newRow("a room word must be a whole word") << "climate.salas"
                                                          << "Salas"
                                                          << ""
                                                          << "__unassigned__";
        QTest::newRow("a room found through the entity id's words") << "climate.escritorio_ac"
                                                                    << "AC"
                                                                    << ""
                                                                    << "escritorio";
        QTest::newRow("a script command's room is used when it names a room") << "script.night"
                                                                              << "Sala"
                                                                              << "escritorio"
                                                                              << "escritorio";
        QTest::newRow("a script command's unknown room falls through to name matching")
            << "script.night" << u"Noite no escritório"_s << "porão"
            << "escritorio";
        QTest::newRow("a script command cannot pick a pseudo-room") << "script.night"
                                                                    << "Night"
                                                                    << "__favorites__"
                                                                    << "__unassigned__";
        QTest::newRow("a script named after no room is unassigned") << "script.night"
                                                                    << "Night"
                                                                    << ""
                                                                    << "__unassigned__";
        QTest::newRow("a light is never matched by name") << "light.escritorio"
                                                          << "Escritório"
                                                          << ""
                                                          << "__unassigned__";
    }

    void rooms()
    {
        QFETCH(QString, entityId);
        QFETCH(QString, friendlyName);
        QFETCH(QString, scriptRoomId);
        QFETCH(QString, roomId);

        const HAEntityRooms entityToRoom{{u"light.mapped"_s, kCozinha}};
        const QList<HARoom> rooms{HARoom::favorites(), kSala, kSalaDeEstar, kEscritorio, HARoom{"--", "?!"},
                                  HARoom::unassigned()};
        QList<ScriptCommand> commands;
        if (!scriptRoomId.isEmpty())
            commands << ScriptCommand{entityId, "Configured", "moon.fill", scriptRoomId};
        QJsonArray states{QJsonObject{
            {"entity_id", entityId}, {"state", "off"}, {"attributes", QJsonObject{{"friendly_name", friendlyName}}}}};
        const MappedStates result = map(states, {rooms, entityToRoom}, {commands, {}, {}});
        QCOMPARE(result.devices.size(), 1);
        QCOMPARE(result.devices.front().room.id, roomId);
    }

    void roomsFromTheAreaMapAreCandidatesToo()
    {
        // No room list at all: the map's values are the candidates.
        const HAEntityRooms entityToRoom{{u"light.x"_s, kEscritorio}};
        const QJsonArray states{QJsonObject{{"entity_id", "climate.escritorio"}, {"state", "off"}}};
        const MappedStates result = map(states, {{}, entityToRoom});
        QCOMPARE(result.devices.front().room.id, u"escritorio"_s);
    }

    void theFirstOfTwoScriptCommandsWins()
    {
        const QList<ScriptCommand> commands{{"script.a", "First", "1.circle", "sala"},
                                            {"script.a", "Second", "2.circle", "escritorio"}};
        const QJsonArray states{QJsonObject{{"entity_id", "script.a"}, {"state", "off"}}};
        const MappedStates result = map(states, {{kSala, kEscritorio}, {}}, {commands, {}, {}});
        QCOMPARE(result.devices.size(), 1);
        QCOMPARE(result.devices.front().name, u"First"_s);
        QCOMPARE(result.devices.front().iconSystemName, u"1.circle"_s);
        QCOMPARE(result.devices.front().room.id, u"sala"_s);
    }

    void climateUnit_data()
    {
        QTest::addColumn<QJsonObject>("attributes");
        QTest::addColumn<QString>("unit");
        QTest::newRow("no unit attribute takes the server's unit") << QJsonObject() << u"°F"_s;
        QTest::newRow("its own unit is kept") << QJsonObject{{"temperature_unit", "K"}} << "K";
        QTest::newRow("a unit that is not a text still counts as present")
            << QJsonObject{{"temperature_unit", 3}} << u"°C"_s;
        QTest::newRow("a null unit still counts as present")
            << QJsonObject{{"temperature_unit", QJsonValue()}} << u"°C"_s;
    }

    void climateUnit()
    {
        QFETCH(QJsonObject, attributes);
        QFETCH(QString, unit);
        const QJsonArray states{
            QJsonObject{{"entity_id", "climate.ac"}, {"state", "heat"}, {"attributes", attributes}}};
        QCOMPARE(map(states).devices.front().climate->temperatureUnit, unit);
    }

    void updateTime_data()
    {
        QTest::addColumn<QJsonValue>("lastUpdated");
        QTest::addColumn<QString>("updatedAt"); // empty: absent
        // The attributes carry their own last_updated, which the state
        // object's replaces when it is a text.
        QTest::newRow("the state object's time replaces the attributes'")
            << QJsonValue("2024-03-01T10:00:05.654321+00:00") << "2024-03-01T10:00:05.654321Z";
        QTest::newRow("a malformed time replaces it with nothing") << QJsonValue("yesterday") << "";
        QTest::newRow("a time that is not a text leaves the attributes' time")
            << QJsonValue(1709287205) << "2024-01-01T00:00:00.000000Z";
        QTest::newRow("no time leaves the attributes' time")
            << QJsonValue(QJsonValue::Undefined) << "2024-01-01T00:00:00.000000Z";
    }

    void updateTime()
    {
        QFETCH(QJsonValue, lastUpdated);
        QFETCH(QString, updatedAt);
        QJsonObject state{{"entity_id", "switch.a"},
                          {"state", "on"},
                          {"attributes", QJsonObject{{"last_updated", "2024-01-01T00:00:00Z"}}}};
        if (!lastUpdated.isUndefined())
            state.insert("last_updated", lastUpdated);
        const HADeviceItem device = map(QJsonArray{state}).devices.front();
        QCOMPARE(device.updatedAt ? device.updatedAt->toString() : QString(), updatedAt);
    }

    void readingsAreNeverFavourites()
    {
        const QJsonArray states = TestData::jsonArray(R"([
            {"entity_id": "sensor.t", "state": "20", "attributes": {"device_class": "temperature"}},
            {"entity_id": "binary_sensor.d", "state": "on", "attributes": {"device_class": "door"}},
            {"entity_id": "switch.s", "state": "on"}])");
        const MappedStates result = map(states);
        QCOMPARE(result.devices.size(), 3);
        for (const HADeviceItem &device : result.devices)
            QCOMPARE(device.isFavorite, device.domain == HADomain::Switch);
    }

    void deviceOrder_data()
    {
        QTest::addColumn<QJsonArray>("states");
        QTest::addColumn<QStringList>("order");

        QTest::newRow("dimmable first, then other controls, then readings, backlights last")
            << TestData::jsonArray(
                   R"([{"entity_id": "light.backlight_tv", "state": "on", "attributes": {"friendly_name": "A",
                            "supported_color_modes": ["brightness"]}},
                         {"entity_id": "sensor.temp", "state": "20", "attributes": {"device_class": "temperature",
                            "friendly_name": "A"}},
                         {"entity_id": "switch.bomba", "state": "on", "attributes": {"friendly_name": "Z"}},
                         {"entity_id": "light.sala", "state": "on", "attributes": {"friendly_name": "Z",
                            "supported_color_modes": ["brightness"]}}])")
            << QStringList{"light.sala", "switch.bomba", "sensor.temp", "light.backlight_tv"};
        QTest::newRow("a reading that is a backlight still goes after every other reading")
            << TestData::jsonArray(
                   R"([{"entity_id": "sensor.backlight_power", "state": "2", "attributes": {"device_class": "power",
                            "friendly_name": "A"}},
                         {"entity_id": "sensor.b", "state": "2", "attributes": {"device_class": "power",
                            "friendly_name": "B"}}])")
            << QStringList{"sensor.b", "sensor.backlight_power"};
        QTest::newRow("names compare naturally and ignore case")
            << TestData::jsonArray(
                   R"([{"entity_id": "switch.a", "state": "on", "attributes": {"friendly_name": "Plug 10"}},
                         {"entity_id": "switch.b", "state": "on", "attributes": {"friendly_name": "plug 9"}},
                         {"entity_id": "switch.c", "state": "on", "attributes": {"friendly_name": "Abajur"}}])")
            << QStringList{"switch.c", "switch.b", "switch.a"};
        QTest::newRow("equal names keep their input order")
            << TestData::jsonArray(
                   R"([{"entity_id": "switch.z", "state": "on", "attributes": {"friendly_name": "Plug"}},
                         {"entity_id": "switch.a", "state": "on", "attributes": {"friendly_name": "PLUG"}},
                         {"entity_id": "switch.m", "state": "on", "attributes": {"friendly_name": "plug"}}])")
            << QStringList{"switch.z", "switch.a", "switch.m"};
    }

    void deviceOrder()
    {
        QFETCH(QJsonArray, states);
        QFETCH(QStringList, order);
        const MappedStates result = map(states);
        QCOMPARE(idsOf(result.devices), order);

        // The pairwise rule agrees with the sorted list.
        const LocalizedOrder names;
        for (qsizetype i = 0; i + 1 < result.devices.size(); ++i)
            QVERIFY(!HAMapping::deviceOrdering(result.devices[i + 1], result.devices[i], names));
    }

    void orderFollowsTheLocale()
    {
        // In Swedish, å sorts after z; elsewhere beside a.
        const QJsonArray states = TestData::jsonArray(R"([
            {"entity_id": "switch.a", "state": "on", "attributes": {"friendly_name": "Åsa"}},
            {"entity_id": "switch.b", "state": "on", "attributes": {"friendly_name": "Zeta"}}])");
        QLocale::setDefault(QLocale("sv_SE"));
        QCOMPARE(idsOf(map(states).devices), (QStringList{"switch.b", "switch.a"}));
        QLocale::setDefault(QLocale("pt_BR"));
        QCOMPARE(idsOf(map(states).devices), (QStringList{"switch.a", "switch.b"}));
    }
};

QTEST_GUILESS_MAIN(TestMapStates)
#include "tst_mapstates.moc"
