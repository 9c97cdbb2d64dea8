// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceDescription.h"
#include "TestData.h"
#include "model/HAEntityMapper.h"
#include "model/L10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

using TestData::jsonObject;
using namespace HAEntityMapper;

namespace {

HADeviceItem deviceFrom(const char *entityId, const char *state, const char *attrs,
                        const HARoom &room = {u"sala"_s, u"Sala"_s})
{
    const auto device = makeDevice(QString::fromLatin1(entityId), QString::fromLatin1(state), jsonObject(attrs), room);
    if (!device)
        qFatal("fixture %s gives no device", entityId);
    return *device;
}

HATimestamp at(const char *text)
{
    return *HATimestamp::parse(QString::fromLatin1(text));
}

} // namespace

// parseAreasResponse and applyStateUpdate.
class TestAreasAndUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void areas_data()
    {
        QTest::addColumn<QJsonArray>("areas");
        QTest::addColumn<QStringList>("roomIds");
        QTest::addColumn<QStringList>("entityRooms"); // "entity=room", sorted

        QTest::newRow("no areas give the favourites room alone")
            << QJsonArray() << QStringList{"__favorites__"} << QStringList();
        QTest::newRow("areas keep the server's order and are not sorted")
            << TestData::jsonArray(R"([{"id": "z", "name": "Zeta", "entities": ["light.a"]},
                         {"id": "a", "name": "Alpha", "entities": ["switch.b", "sensor.c"]}])")
            << QStringList{"__favorites__", "z", "a"} << QStringList{"light.a=z", "sensor.c=a", "switch.b=a"};
        QTest::newRow("an area without a text id or name is left out with its entities")
            << TestData::jsonArray(
                   R"([{"id": 5, "name": "Five", "entities": ["light.a"]}, {"id": "b", "entities": ["light.b"]},
                         {"name": "C", "entities": ["light.c"]}, {"id": "d", "name": null}, "not an area", 7,
                         {"id": "ok", "name": "Ok"}])")
            << QStringList{"__favorites__", "ok"} << QStringList();
        QTest::newRow("an area whose entities are null or not all texts has no entities")
            << TestData::jsonArray(
                   R"([{"id": "a", "name": "A", "entities": null}, {"id": "b", "name": "B", "entities": ["light.x", 3]},
                         {"id": "c", "name": "C", "entities": "light.y"}])")
            << QStringList{"__favorites__", "a", "b", "c"} << QStringList();
        QTest::newRow("an entity listed under two areas belongs to the later one")
            << TestData::jsonArray(R"([{"id": "sala", "name": "Sala", "entities": ["light.x"]},
                         {"id": "cozinha", "name": "Cozinha", "entities": ["light.x"]}])")
            << QStringList{"__favorites__", "sala", "cozinha"} << QStringList{"light.x=cozinha"};
        QTest::newRow("an area id that comes again is one room that holds the entities of both")
            << TestData::jsonArray(R"([{"id": "sala", "name": "Sala", "entities": ["light.x"]},
                         {"id": "quarto", "name": "Quarto", "entities": ["light.z"]},
                         {"id": "sala", "name": "Sala nova", "entities": ["light.y", "light.z"]}])")
            << QStringList{"__favorites__", "sala", "quarto"}
            << QStringList{"light.x=sala", "light.y=sala", "light.z=sala"};
        QTest::newRow("an area with a pseudo-room's id is left out with its entities")
            << TestData::jsonArray(R"([{"id": "__favorites__", "name": "F", "entities": ["light.x"]},
                         {"id": "__unassigned__", "name": "U", "entities": ["light.y"]},
                         {"id": "sala", "name": "Sala", "entities": ["light.z"]}])")
            << QStringList{"__favorites__", "sala"} << QStringList{"light.z=sala"};
    }

    void areas()
    {
        QFETCH(QJsonArray, areas);
        QFETCH(QStringList, roomIds);
        QFETCH(QStringList, entityRooms);

        const Areas result = parseAreasResponse(areas);
        QStringList ids;
        for (const HARoom &room : result.rooms)
            ids << room.id;
        QCOMPARE(ids, roomIds);
        QStringList pairs;
        for (const auto &[entityId, room] : result.entityToRoom.pairs())
            pairs << entityId + u'=' + room.id;
        pairs.sort();
        QCOMPARE(pairs, entityRooms);
    }

    // The first area of a repeated id names the room, for the entities of
    // the later one too: one tab, whose devices are all its own.
    void aRepeatedAreaIdKeepsTheFirstName()
    {
        const Areas result =
            parseAreasResponse(TestData::jsonArray(R"([{"id": "sala", "name": "Sala", "entities": ["light.x"]},
                                                          {"id": "sala", "name": "Sala nova", "entities": ["light.y"]}])"));
        const HARoom sala{u"sala"_s, u"Sala"_s};
        QCOMPARE(result.rooms.size(), 2);
        QCOMPARE(result.rooms.at(1), sala);
        QCOMPARE(result.entityToRoom.value(u"light.x"), sala);
        QCOMPARE(result.entityToRoom.value(u"light.y"), sala);
        QCOMPARE(result.entityToRoom.rooms(), QList<HARoom>{sala});
    }

    void theFavouritesRoomIsNamedInTheLanguageOfTheMoment()
    {
        L10n::setForcedLanguage(u"pt-BR"_s);
        QCOMPARE(parseAreasResponse({}).rooms.front().name, u"Favoritos"_s);
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(parseAreasResponse({}).rooms.front().name, u"Favorites"_s);
    }

    void staleness_data()
    {
        QTest::addColumn<QJsonValue>("lastUpdated"); // undefined: missing
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("updatedAt"); // after the update; empty: absent

        // The device shows 10:00:05.000002.
        QTest::newRow("an older state is refused")
            << QJsonValue("2024-03-01T10:00:04Z") << false << "2024-03-01T10:00:05.000002Z";
        QTest::newRow("a state one microsecond older is refused")
            << QJsonValue("2024-03-01T10:00:05.000001+00:00") << false << "2024-03-01T10:00:05.000002Z";
        QTest::newRow("a state of the same time is applied")
            << QJsonValue("2024-03-01T07:00:05.000002-03:00") << true << "2024-03-01T10:00:05.000002Z";
        QTest::newRow("a newer state is applied")
            << QJsonValue("2024-03-01T10:00:06Z") << true << "2024-03-01T10:00:06.000000Z";
        QTest::newRow("a state without a time is applied and leaves no time")
            << QJsonValue(QJsonValue::Undefined) << true << "";
        QTest::newRow("a state with a malformed time is applied and leaves no time")
            << QJsonValue("2024-03-01 10:00:06") << true << "";
        QTest::newRow("a time that is not a text counts as missing") << QJsonValue(1709287206) << true << "";
    }

    void staleness()
    {
        QFETCH(QJsonValue, lastUpdated);
        QFETCH(bool, applied);
        QFETCH(QString, updatedAt);

        HADeviceItem device = deviceFrom("switch.pump", "off", "{}");
        device.updatedAt = at("2024-03-01T10:00:05.000002Z");
        const HADeviceItem before = device;

        QJsonObject state{{"state", "on"}, {"attributes", QJsonObject{{"friendly_name", "Pump"}}}};
        if (!lastUpdated.isUndefined())
            state.insert("last_updated", lastUpdated);
        applyStateUpdate(state, device);

        if (!applied) {
            QCOMPARE(device, before);
            return;
        }
        QVERIFY(device.isOn);
        QCOMPARE(device.name, u"Pump"_s);
        QCOMPARE(device.updatedAt ? device.updatedAt->toString() : QString(), updatedAt);
    }

    void refusedUpdatesChangeNothing_data()
    {
        QTest::addColumn<QJsonObject>("state");
        QTest::newRow("a null state") << jsonObject(R"({"state": null, "attributes": {"device_class": "door"}})");
        QTest::newRow("a numeric state") << jsonObject(R"({"state": 1})");
        QTest::newRow("no state at all") << jsonObject(R"({"attributes": {"device_class": "door"}})");
        QTest::newRow("a binary sensor losing its class")
            << jsonObject(R"({"state": "on", "attributes": {"friendly_name": "Renamed"}})");
        QTest::newRow("a binary sensor changing to a class that is not shown")
            << jsonObject(R"({"state": "on", "attributes": {"device_class": "smoke"}})");
    }

    void refusedUpdatesChangeNothing()
    {
        QFETCH(QJsonObject, state);
        HADeviceItem device = deviceFrom("binary_sensor.front", "off", R"({"device_class": "door"})");
        device.isFavorite = true;
        const HADeviceItem before = device;
        applyStateUpdate(state, device);
        QCOMPARE(device, before);
    }

    void anUpdateRebuildsTheRecordButKeepsRoomAndFavourite()
    {
        HADeviceItem device = deviceFrom("switch.pump", "off", R"({"friendly_name": "Pump"})");
        device.isFavorite = false; // cleared by the user
        applyStateUpdate(jsonObject(R"({"entity_id": "light.other", "state": "unavailable",
                                    "attributes": {"friendly_name": "Garden Pump", "current_power_w": 40}})"),
                         device);
        QCOMPARE(device.id, u"switch.pump"_s); // the state object's entity_id is not consulted
        QCOMPARE(device.room.id, u"sala"_s);
        QVERIFY(!device.isFavorite);
        QCOMPARE(device.name, u"Garden Pump"_s);
        QCOMPARE(device.availability, HAAvailability::Unavailable);
        QCOMPARE(device.powerWatts, std::optional<qint64>(40));
        QCOMPARE(device.rawState, u"unavailable"_s);

        // And again: a cleared favourite stays cleared.
        applyStateUpdate(jsonObject(R"({"state": "on"})"), device);
        QVERIFY(!device.isFavorite);
        QCOMPARE(device.name, u"switch.pump"_s);
    }

    void aSensorStaysOutOfTheFavourites()
    {
        const auto mapped = mapStates(TestData::jsonArray(R"([{"entity_id": "sensor.t", "state": "20",
                                                 "attributes": {"device_class": "temperature"}}])"),
                                      {}, {}, HATimestamp(), u"°C"_s);
        HADeviceItem device = mapped.devices.front();
        QVERIFY(!device.isFavorite);
        applyStateUpdate(jsonObject(R"({"state": "21", "attributes": {"device_class": "temperature"}})"), device);
        QVERIFY(!device.isFavorite);
        QCOMPARE(device.sensorValue, std::optional<double>(21));
    }

    void lightColourAndPreset_data()
    {
        QTest::addColumn<QJsonObject>("initialAttrs");
        QTest::addColumn<QString>("presetId");
        QTest::addColumn<QJsonObject>("update");
        QTest::addColumn<QJsonObject>("expected");

        QTest::newRow("a light showing sunset that turns off keeps its look but loses the preset")
            << jsonObject(R"({"supported_color_modes": ["hs"], "brightness": 204, "rgb_color": [255, 118, 46]})")
            << "sunset" << jsonObject(R"({"state": "off", "attributes": {"supported_color_modes": ["hs"]}})")
            << jsonObject(R"({"isOn": false, "brightnessPct": 80, "rgbColor": [255, 118, 46], "colorTempKelvin": null,
                          "activePresetId": null})");
        QTest::newRow("a warm white light without kelvin that turns off keeps its preset")
            << jsonObject(R"({"supported_color_modes": ["hs"], "brightness": 255})") << "warm_2700"
            << jsonObject(R"({"state": "off", "attributes": {"supported_color_modes": ["hs"]}})")
            << jsonObject(
                   R"({"isOn": false, "brightnessPct": 100, "rgbColor": [246, 178, 68], "activePresetId": "warm_2700"})");
        QTest::newRow("a white light at 5000 K that turns off keeps its kelvin and loses the preset")
            << jsonObject(R"({"supported_color_modes": ["color_temp"], "color_temp_kelvin": 5000})") << "daylight_5000"
            << jsonObject(R"({"state": "off", "attributes": {}})")
            << jsonObject(
                   R"({"isOn": false, "colorTempKelvin": 5000, "rgbColor": [216, 238, 255], "activePresetId": null})");
        QTest::newRow("a light that stays on in the same colour keeps its preset and takes the new brightness")
            << jsonObject(R"({"supported_color_modes": ["hs"], "brightness": 255, "rgb_color": [28, 209, 255]})")
            << "ocean"
            << jsonObject(R"({"state": "on", "attributes": {"supported_color_modes": ["hs"], "brightness": 51,
                          "rgb_color": [28, 209, 255]}})")
            << jsonObject(R"({"isOn": true, "brightnessPct": 20, "activePresetId": "ocean"})");
        QTest::newRow("a light whose colour changes loses its preset")
            << jsonObject(R"({"supported_color_modes": ["hs"], "rgb_color": [28, 209, 255]})") << "ocean"
            << jsonObject(R"({"state": "on", "attributes": {"rgb_color": [28, 209, 254]}})")
            << jsonObject(R"({"rgbColor": [28, 209, 254], "activePresetId": null})");
    }

    void lightColourAndPreset()
    {
        QFETCH(QJsonObject, initialAttrs);
        QFETCH(QString, presetId);
        QFETCH(QJsonObject, update);
        QFETCH(QJsonObject, expected);

        HADeviceItem device = *makeDevice("light.sala", "on", initialAttrs, HARoom::unassigned());
        device.lightExtras.edit().activePresetId = presetId;
        applyStateUpdate(update, device);
        const QString report = DeviceDescription::differences(DeviceDescription::describe(device), expected);
        QVERIFY2(report.isEmpty(), qPrintable(report));
    }

    void climateUnit()
    {
        const auto mapped = mapStates(TestData::jsonArray(R"([{"entity_id": "climate.ac", "state": "cool"}])"), {}, {},
                                      HATimestamp(), u"°F"_s);
        HADeviceItem device = mapped.devices.front();
        QCOMPARE(device.climate->temperatureUnit, u"°F"_s);
        applyStateUpdate(jsonObject(R"({"state": "heat", "attributes": {"temperature": 70}})"), device);
        QCOMPARE(device.climate->temperatureUnit, u"°F"_s);
        QCOMPARE(device.climate->hvacMode, std::optional<QString>("heat"));
        applyStateUpdate(jsonObject(R"({"state": "heat", "attributes": {"temperature_unit": "K"}})"), device);
        QCOMPARE(device.climate->temperatureUnit, u"K"_s);
    }

    void aConfiguredScriptShowsItsFriendlyNameAfterALiveUpdate()
    {
        const QList<ScriptCommand> commands{{"script.movie", "Movie time", "film.fill", std::nullopt}};
        const auto mapped = mapStates(TestData::jsonArray(R"([{"entity_id": "script.movie", "state": "off",
                                                 "attributes": {"friendly_name": "script movie"}}])"),
                                      {}, {commands, {}, {}}, HATimestamp(), u"°C"_s);
        HADeviceItem device = mapped.devices.front();
        QCOMPARE(device.name, u"Movie time"_s);
        applyStateUpdate(jsonObject(R"({"state": "on", "attributes": {"friendly_name": "script movie"}})"), device);
        QCOMPARE(device.name, u"script movie"_s);
        QCOMPARE(device.iconSystemName, u"play.fill"_s);
        QVERIFY(!device.isFavorite);
        QVERIFY(device.isOn);
    }
};

QTEST_GUILESS_MAIN(TestAreasAndUpdates)
#include "tst_areasandupdates.moc"
