// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceDescription.h"
#include "TestData.h"
#include "model/HAEntityMapper.h"
#include "model/L10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

using namespace HAEntityMapper;

namespace {

// A states list of one entity, its attributes given as JSON text.
QJsonArray oneState(const char *entityId, const char *state, const char *attributes)
{
    return QJsonArray{QJsonObject{{u"entity_id"_s, QString::fromUtf8(entityId)},
                                  {u"state"_s, QString::fromUtf8(state)},
                                  {u"attributes"_s, TestData::jsonObject(attributes)}}};
}

// The same built by hand, for values JSON text cannot carry (NaN, infinity).
QJsonArray withAttribute(const char *entityId, const char *state, const char *key, double value)
{
    return QJsonArray{QJsonObject{
        {"entity_id", entityId}, {"state", state}, {"attributes", QJsonObject{{QString::fromLatin1(key), value}}}}};
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// State objects a broken or hostile server might send. Run under the
// sanitizers, the mapper must neither crash nor compute anything undefined,
// and must skip or fall back to defaults exactly as for any malformed value.
class TestMapperHostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void hostileStates_data()
    {
        QTest::addColumn<QJsonArray>("states");
        QTest::addColumn<int>("devices");
        QTest::addColumn<int>("scenes");
        QTest::addColumn<QJsonObject>("firstDevice"); // fields of the first device in display order

        const QJsonObject none;
        // Shape of the list and of the objects
        QTest::newRow("entries that are not objects are skipped")
            << TestData::jsonArray(R"([null, 1, "switch.a", [], true, [{"entity_id": "switch.a", "state": "on"}]])")
            << 0 << 0 << none;
        QTest::newRow("an object without entity_id is skipped")
            << TestData::jsonArray(R"([{"state": "on"}])") << 0 << 0 << none;
        QTest::newRow("entity ids of every other JSON type are skipped")
            << TestData::jsonArray(R"([{"entity_id": 1, "state": "on"}, {"entity_id": null, "state": "on"},
                         {"entity_id": ["switch.a"], "state": "on"}, {"entity_id": {"id": "switch.a"}, "state": "on"},
                         {"entity_id": true, "state": "on"}])")
            << 0 << 0 << none;
        QTest::newRow("states of every other JSON type are skipped")
            << TestData::jsonArray(R"([{"entity_id": "switch.a", "state": 1}, {"entity_id": "switch.b", "state": true},
                         {"entity_id": "switch.c", "state": null}, {"entity_id": "switch.d", "state": ["on"]},
                         {"entity_id": "switch.e", "state": {"on": true}}, {"entity_id": "scene.f"}])")
            << 0 << 0 << none;
        QTest::newRow("an empty entity id gives nothing")
            << TestData::jsonArray(R"([{"entity_id": "", "state": "on"}])") << 0 << 0 << none;
        QTest::newRow("an entity id of dots only gives nothing")
            << TestData::jsonArray(R"([{"entity_id": "...", "state": "on"}])") << 0 << 0 << none;
        QTest::newRow("unknown domains give nothing")
            << TestData::jsonArray(
                   R"([{"entity_id": "vacuum.robot", "state": "cleaning"}, {"entity_id": "Light.x", "state": "on"},
                         {"entity_id": "lightx", "state": "on"}])")
            << 0 << 0 << none;
        QTest::newRow("a repeated entity keeps its first state")
            << TestData::jsonArray(
                   R"([{"entity_id": "switch.a", "state": "off"}, {"entity_id": "switch.a", "state": "on"},
                         {"entity_id": "switch.a", "state": 5}])")
            << 1 << 0 << TestData::jsonObject(R"({"isOn": false})");
        QTest::newRow("attributes that are a list count as none")
            << TestData::jsonArray(R"([{"entity_id": "switch.a", "state": "on", "attributes": [1, 2]}])") << 1 << 0
            << TestData::jsonObject(R"({"name": "switch.a", "mediaAttributes": {}})");
        QTest::newRow("attributes that are null count as none")
            << TestData::jsonArray(R"([{"entity_id": "light.a", "state": "on", "attributes": null}])") << 1 << 0
            << TestData::jsonObject(R"({"name": "light.a", "brightnessPct": 100})");
        QTest::newRow("a friendly name that is not a text gives the id")
            << oneState("switch.a", "on", R"({"friendly_name": {"en": "A"}})") << 1 << 0
            << TestData::jsonObject(R"({"name": "switch.a"})");
        QTest::newRow("a very long entity id and name are kept")
            << QJsonArray{QJsonObject{{"entity_id", "switch." + QString(100000, u'x')},
                                      {"state", "on"},
                                      {"attributes", QJsonObject{{"friendly_name", QString(100000, u'y')}}}}}
            << 1 << 0 << QJsonObject{{"name", QString(100000, u'y')}};

        // Numbers out of range or of the wrong kind
        QTest::newRow("brightness 1e300 is limited to 100%")
            << oneState("light.a", "on", R"({"brightness": 1e300})") << 1 << 0
            << TestData::jsonObject(R"({"brightnessPct": 100})");
        QTest::newRow("brightness -1e300 is limited to 0%")
            << oneState("light.a", "on", R"({"brightness": -1e300})") << 1 << 0
            << TestData::jsonObject(R"({"brightnessPct": 0})");
        QTest::newRow("a brightness text counts as missing")
            << oneState("light.a", "on", R"({"brightness": "128"})") << 1 << 0
            << TestData::jsonObject(R"({"brightnessPct": 100})");
        QTest::newRow("NaN brightness counts as missing") << withAttribute("light.a", "on", "brightness", kNaN) << 1
                                                          << 0 << TestData::jsonObject(R"({"brightnessPct": 100})");
        QTest::newRow("infinite brightness counts as missing")
            << withAttribute("light.a", "on", "brightness", kInfinity) << 1 << 0
            << TestData::jsonObject(R"({"brightnessPct": 100})");
        QTest::newRow("features 1e300 are not reported")
            << oneState("cover.a", "open", R"({"supported_features": 1e300})") << 1 << 0
            << TestData::jsonObject(R"({"supportedFeatures": 0, "reportedFeatures": null})");
        QTest::newRow("fractional features are not reported")
            << oneState("cover.a", "open", R"({"supported_features": 2.5})") << 1 << 0
            << TestData::jsonObject(R"({"supportedFeatures": 0, "reportedFeatures": null})");
        QTest::newRow("features of 2^63 are not reported")
            << oneState("cover.a", "open", R"({"supported_features": 9223372036854775808})") << 1 << 0
            << TestData::jsonObject(R"({"reportedFeatures": null})");
        QTest::newRow("a cover position of 1e300 is no position")
            << oneState("cover.a", "open", R"({"current_position": 1e300})") << 1 << 0
            << TestData::jsonObject(R"({"coverPosition": null})");
        QTest::newRow("a cover position above 100 is limited to 100")
            << oneState("cover.a", "open", R"({"current_position": 9223372036854775807})") << 1 << 0
            << TestData::jsonObject(R"({"coverPosition": 100})");
        QTest::newRow("a negative cover position is limited to 0")
            << oneState("cover.a", "open", R"({"current_position": -20})") << 1 << 0
            << TestData::jsonObject(R"({"coverPosition": 0})");
        QTest::newRow("a kelvin of 1e300 is no kelvin but still daylight")
            << oneState("light.a", "on", R"({"color_temp_kelvin": 1e300})") << 1 << 0
            << TestData::jsonObject(R"({"colorTempKelvin": null, "rgbColor": [216, 238, 255]})");
        QTest::newRow("a kelvin of -1e300 is no kelvin and warm white")
            << oneState("light.a", "on", R"({"color_temp_kelvin": -1e300})") << 1 << 0
            << TestData::jsonObject(R"({"colorTempKelvin": null, "rgbColor": [246, 178, 68]})");
        QTest::newRow("kelvin limits of 1e300 fall back to the defaults")
            << TestData::jsonArray(R"([{"entity_id": "light.a", "state": "on",
                          "attributes": {"min_color_temp_kelvin": 1e300, "max_color_temp_kelvin": -1e300}}])")
            << 1 << 0 << TestData::jsonObject(R"({"minKelvin": 2000, "maxKelvin": 6500})");
        QTest::newRow("kelvin limits at the ends of the integer range")
            << TestData::jsonArray(R"([{"entity_id": "light.a", "state": "on",
                          "attributes": {"min_color_temp_kelvin": 9223372036854775807,
                                         "max_color_temp_kelvin": -9223372036854775808}}])")
            << 1 << 0
            << QJsonObject{{"minKelvin", std::numeric_limits<qint64>::max()},
                           {"maxKelvin", std::numeric_limits<qint64>::max()}};
        QTest::newRow("rgb channels at the ends of the integer range are limited")
            << TestData::jsonArray(R"([{"entity_id": "light.a", "state": "on",
                          "attributes": {"rgb_color": [9223372036854775807, -9223372036854775808, 5]}}])")
            << 1 << 0 << TestData::jsonObject(R"({"rgbColor": [255, 0, 5]})");
        QTest::newRow("an rgb channel of 1e300 makes the colour unusable")
            << oneState("light.a", "on", R"({"rgb_color": [1e300, 0, 0]})") << 1 << 0
            << TestData::jsonObject(R"({"rgbColor": [246, 178, 68]})");
        QTest::newRow("power of 1e300 is no power")
            << oneState("switch.a", "on", R"({"power": 1e300, "current_power_w": 5})") << 1 << 0
            << TestData::jsonObject(R"({"powerWatts": null})");
        QTest::newRow("infinite power is skipped for the next key")
            << QJsonArray{QJsonObject{{"entity_id", "switch.a"},
                                      {"state", "on"},
                                      {"attributes", QJsonObject{{"power", kInfinity}, {"current_power_w", 7.4}}}}}
            << 1 << 0 << TestData::jsonObject(R"({"powerWatts": 7})");
        QTest::newRow("a NaN set point is no set point") << withAttribute("climate.a", "heat", "temperature", kNaN) << 1
                                                         << 0 << TestData::jsonObject(R"({"targetTemperature": null})");
        QTest::newRow("an infinite step is the default step")
            << withAttribute("climate.a", "heat", "target_temp_step", kInfinity) << 1 << 0
            << TestData::jsonObject(R"({"temperatureStep": 1})");
        QTest::newRow("inverted set-point limits are kept as sent")
            << oneState("climate.a", "heat", R"({"min_temp": 30, "max_temp": 16})") << 1 << 0
            << TestData::jsonObject(R"({"minTemperature": 30, "maxTemperature": 16})");
        QTest::newRow("a negative step is raised to 0.1")
            << oneState("climate.a", "heat", R"({"target_temp_step": -5})") << 1 << 0
            << TestData::jsonObject(R"({"temperatureStep": 0.1})");
        QTest::newRow("mode lists with a non-text entry are empty")
            << TestData::jsonArray(R"([{"entity_id": "climate.a", "state": "heat",
                          "attributes": {"hvac_modes": ["heat", null], "fan_modes": [1, 2], "fan_mode": 3}}])")
            << 1 << 0 << TestData::jsonObject(R"({"hvacModes": [], "fanModes": [], "fanMode": null})");
        QTest::newRow("a reading too large for a double is no reading")
            << oneState("sensor.t", "1e400", R"({"device_class": "temperature"})") << 1 << 0
            << TestData::jsonObject(R"({"sensorValue": null, "statusSubtitle": "1e400"})");
        QTest::newRow("a huge but finite reading is a reading")
            << oneState("sensor.t", "-1e308", R"({"device_class": "power"})") << 1 << 0
            << TestData::jsonObject(R"({"sensorValue": -1e308})");
        QTest::newRow("a non-text unit is no unit")
            << TestData::jsonArray(
                   R"([{"entity_id": "sensor.t", "state": "20", "attributes": {"device_class": "temperature",
                          "unit_of_measurement": 5}}])")
            << 1 << 0 << TestData::jsonObject(R"({"sensorUnit": "", "statusSubtitle": "20"})");

        // Timestamps
        QTest::newRow("a malformed update time is no time")
            << TestData::jsonArray(
                   R"([{"entity_id": "switch.a", "state": "on", "last_updated": "2024-02-30T10:00:00Z"}])")
            << 1 << 0 << TestData::jsonObject(R"({"updatedAt": null})");
        QTest::newRow("the last second of year 9999 is a time")
            << TestData::jsonArray(
                   R"([{"entity_id": "switch.a", "state": "on", "last_updated": "9999-12-31T23:59:59.999999-23:59"}])")
            << 1 << 0 << TestData::jsonObject(R"({"updatedAt": "10000-01-01T23:58:59.999999Z"})");
        QTest::newRow("a scene with an impossible activation time is inactive")
            << TestData::jsonArray(R"([{"entity_id": "scene.a", "state": "2024-99-99T99:99:99Z"}])") << 0 << 1 << none;
        QTest::newRow("a scene whose members are not texts has none")
            << oneState("scene.a", "unknown", R"({"entity_id": [1, {"a": 2}]})") << 0 << 1 << none;
    }

    void hostileStates()
    {
        QFETCH(QJsonArray, states);
        QFETCH(int, devices);
        QFETCH(int, scenes);
        QFETCH(QJsonObject, firstDevice);

        const MappedStates result = mapStates(states, {}, {}, *HATimestamp::parse(u"2024-03-01T10:00:00Z"), u"°C"_s);
        QCOMPARE(result.devices.size(), devices);
        QCOMPARE(result.scenes.size(), scenes);
        if (!firstDevice.isEmpty()) {
            const QString report =
                DeviceDescription::differences(DeviceDescription::describe(result.devices.front()), firstDevice);
            QVERIFY2(report.isEmpty(), qPrintable(report));
        }
        for (const HASceneItem &scene : result.scenes) {
            QVERIFY(!scene.isActive);
            QVERIFY(scene.memberEntityIds.isEmpty());
        }

        // The same objects as live updates, onto a device of each kind:
        // applied or refused, never harmful. A refused update leaves the
        // device exactly as it was.
        const QList<HADeviceItem> held{
            *makeDevice("light.held", "on",
                        TestData::jsonObject(R"({"supported_color_modes": ["hs"], "brightness": 99})"),
                        HARoom::unassigned()),
            *makeDevice("climate.held", "heat", QJsonObject(), HARoom::unassigned()),
            *makeDevice("cover.held", "open", QJsonObject(), HARoom::unassigned()),
            *makeDevice("sensor.held", "20", TestData::jsonObject(R"({"device_class": "temperature"})"),
                        HARoom::unassigned()),
        };
        for (const QJsonValue &entry : states) {
            for (HADeviceItem device : held) {
                const HADeviceItem before = device;
                applyStateUpdate(entry.toObject(), device);
                QCOMPARE(device.id, before.id);
                QCOMPARE(device.room.id, before.room.id);
                if (!entry.isObject() || !entry.toObject().value("state").isString())
                    QCOMPARE(device, before);
            }
        }
    }
    // Names as the server may send them: every device, scene and room name
    // is shown on one line without control characters, whichever way it
    // comes (full mapping, live update, areas, a script's own name); ids keep
    // the server's text.
    void namesAreShownOnOneLine_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");

        QTest::newRow("a plain name is kept") << u"Sala de Estar"_s << u"Sala de Estar"_s;
        QTest::newRow("CR LF between words is one space") << u"Sala\r\nEstar"_s << u"Sala Estar"_s;
        QTest::newRow("a lone LF is one space") << u"Sala\nEstar"_s << u"Sala Estar"_s;
        QTest::newRow("a lone CR is one space") << u"Sala\rEstar"_s << u"Sala Estar"_s;
        QTest::newRow("a tab is one space") << u"Luz\tMesa"_s << u"Luz Mesa"_s;
        QTest::newRow("a run of breaks and tabs is one space") << u"Luz\r\n\t\n\vMesa"_s << u"Luz Mesa"_s;
        QTest::newRow("a NUL or BEL inside a run does not split it") << u"Luz\r\0\a\nMesa"_s << u"Luz Mesa"_s;
        QTest::newRow("NUL, BEL and escape go") << u"L\0uz\a M\x1b"
                                                   "esa"_s
                                                << u"Luz Mesa"_s;
        QTest::newRow("DEL and C1 controls go") << u"Luz\x7f\x80\x9b Mesa"_s << u"Luz Mesa"_s;
        QTest::newRow("NEL, line and paragraph separators are spaces") << u"A\u0085B\u2028C\u2029D"_s << u"A B C D"_s;
        QTest::newRow("breaks and controls at either end go") << u"\r\n\aLuz\n\0"_s << u"Luz"_s;
        QTest::newRow("directional isolates and marks stay")
            << u"\u2067שלום\u2069\u200e Luz \u202eA"_s << u"\u2067שלום\u2069\u200e Luz \u202eA"_s;
        QTest::newRow("emoji and accented letters stay") << u"Cozinha 🍳 é"_s << u"Cozinha 🍳 é"_s;
        QTest::newRow("a name of controls only is empty") << u"\a\0\x01"_s << QString();
    }

    void namesAreShownOnOneLine()
    {
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        const QString areaId = u"area\a\n1"_s; // an id is kept as sent, controls and all
        const QJsonArray areaList{QJsonObject{
            {u"id"_s, areaId}, {u"name"_s, sent}, {u"entities"_s, QJsonArray{u"light.luz"_s, u"script.rotina"_s}}}};
        const Areas areas = parseAreasResponse(areaList);
        QCOMPARE(areas.rooms.size(), 2);
        QCOMPARE(areas.rooms.at(1).id, areaId);
        QCOMPARE(areas.rooms.at(1).name, shown);

        const QJsonObject named{{u"friendly_name"_s, sent}};
        const QJsonArray states{
            QJsonObject{{u"entity_id"_s, u"light.luz"_s}, {u"state"_s, u"on"_s}, {u"attributes"_s, named}},
            QJsonObject{{u"entity_id"_s, u"scene.noite"_s}, {u"state"_s, u"unknown"_s}, {u"attributes"_s, named}},
            QJsonObject{{u"entity_id"_s, u"script.rotina"_s}, {u"state"_s, u"off"_s}},
        };
        UserLists lists;
        lists.scriptCommands.append(ScriptCommand{
            .entityId = u"script.rotina"_s, .name = sent, .icon = u"play.fill"_s, .roomId = std::nullopt});
        const MappedStates mapped = mapStates(states, areas, lists, HATimestamp::now(), u"°C"_s);
        QCOMPARE(mapped.devices.size(), 2);
        QCOMPARE(mapped.scenes.size(), 1);
        for (const HADeviceItem &device : mapped.devices) {
            QCOMPARE(device.name, shown);
            QCOMPARE(device.room.id, areaId);
            QCOMPARE(device.room.name, shown);
        }
        QCOMPARE(mapped.scenes.front().id, u"scene.noite"_s);
        QCOMPARE(mapped.scenes.front().name, shown);
        // What the server sent stays among the attributes as it came.
        const auto light = std::find_if(mapped.devices.cbegin(), mapped.devices.cend(),
                                        [](const HADeviceItem &device) { return device.id == u"light.luz"_s; });
        QVERIFY(light != mapped.devices.cend());
        QCOMPARE(light->mediaAttributes.value(u"friendly_name"), sent);

        // A live update names the device the same way.
        HADeviceItem updated = *makeDevice(u"light.luz"_s, u"off"_s, QJsonObject(), areas.rooms.at(1));
        applyStateUpdate(QJsonObject{{u"state"_s, u"on"_s}, {u"attributes"_s, named}}, updated);
        QCOMPARE(updated.name, shown);
        QCOMPARE(updated.id, u"light.luz"_s);
    }

    // Without a friendly name a device is named by its id: the name is shown
    // on one line, the id (which every command sends) stays as it came.
    void anIdWithControlsIsKeptAndItsNameCleaned()
    {
        const QString id = u"switch.a\r\nb\a"_s;
        const MappedStates mapped = mapStates(QJsonArray{QJsonObject{{u"entity_id"_s, id}, {u"state"_s, u"on"_s}}}, {},
                                              {}, HATimestamp::now(), u"°C"_s);
        QCOMPARE(mapped.devices.size(), 1);
        QCOMPARE(mapped.devices.front().id, id);
        QCOMPARE(mapped.devices.front().name, u"switch.a b"_s);
    }
};

QTEST_GUILESS_MAIN(TestMapperHostile)
#include "tst_mapperhostile.moc"
