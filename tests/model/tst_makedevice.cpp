// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceDescription.h"
#include "TestData.h"
#include "model/HAEntityMapper.h"
#include "model/L10n.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

using TestData::jsonObject;

// makeDevice: one entity state to one device record, or none.
class TestMakeDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void recordFromOneState_data()
    {
        QTest::addColumn<QString>("entityId");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QJsonObject>("attrs");
        QTest::addColumn<QJsonObject>("expected"); // the fields that matter; {} for "no device"

        // Lights
        QTest::newRow("a brightness-only light at 128 is dimmable, warm white and not a favourite")
            << "light.sala"
            << "on" << jsonObject(R"({"supported_color_modes": ["brightness"], "brightness": 128})")
            << jsonObject(R"({"domain": "light", "supportsBrightness": true, "supportsColor": false,
                          "brightnessPct": 50.19607843137255, "rgbColor": [246, 178, 68], "activeEffect": "off",
                          "isFavorite": false, "colorTempKelvin": null, "iconSystemName": "lightbulb.fill",
                          "supportsRGB": false, "supportsColorTemperature": false})");
        QTest::newRow("a white light at 5000 K shows daylight and is a favourite")
            << "light.sala"
            << "on" << jsonObject(R"({"supported_color_modes": ["color_temp"], "color_temp_kelvin": 5000})")
            << jsonObject(R"({"supportsColor": true, "supportsRGB": false, "supportsColorTemperature": true,
                          "supportsBrightness": true, "colorTempKelvin": 5000, "rgbColor": [216, 238, 255],
                          "isFavorite": true})");
        QTest::newRow("a light that is off has brightness 0 whatever it reports")
            << "light.sala"
            << "off" << jsonObject(R"({"supported_color_modes": ["brightness"], "brightness": 200})")
            << jsonObject(R"({"isOn": false, "brightnessPct": 0})");
        QTest::newRow("a light that is on without brightness is at 100")
            << "light.sala"
            << "on" << jsonObject(R"({"supported_color_modes": ["onoff"]})")
            << jsonObject(R"({"isOn": true, "brightnessPct": 100, "supportsBrightness": false})");
        QTest::newRow("a backlight is never a favourite, even with colour")
            << "light.tv_backlight"
            << "on" << jsonObject(R"({"supported_color_modes": ["hs", "color_temp"]})")
            << jsonObject(R"({"isFavorite": false, "supportsRGB": true, "supportsColorTemperature": true})");
        QTest::newRow("a light group is a favourite and lists its members")
            << "light.downstairs"
            << "on" << jsonObject(R"({"supported_color_modes": ["onoff"], "entity_id": ["light.a", "light.b"]})")
            << jsonObject(R"({"isFavorite": true, "memberEntityIds": ["light.a", "light.b"]})");
        QTest::newRow("a maximum kelvin below the minimum is raised to it")
            << "light.sala"
            << "on" << jsonObject(R"({"min_color_temp_kelvin": 6800, "max_color_temp_kelvin": 6000})")
            << jsonObject(R"({"minKelvin": 6800, "maxKelvin": 6800})");
        QTest::newRow("kelvin limits default to 2000 and 6500")
            << "light.sala"
            << "on" << jsonObject(R"({"min_color_temp_kelvin": "cold"})")
            << jsonObject(R"({"minKelvin": 2000, "maxKelvin": 6500})");
        QTest::newRow("rgb_color channels are limited to 0...255")
            << "light.sala"
            << "on" << jsonObject(R"({"rgb_color": [300, -5, 20]})") << jsonObject(R"({"rgbColor": [255, 0, 20]})");
        QTest::newRow("rgb_color of two numbers falls back to the white temperature")
            << "light.sala"
            << "on" << jsonObject(R"({"rgb_color": [10, 20], "color_temp_kelvin": 3000})")
            << jsonObject(R"({"rgbColor": [246, 178, 68], "colorTempKelvin": 3000})");
        QTest::newRow("4500 K and more is daylight")
            << "light.sala"
            << "on" << jsonObject(R"({"color_temp_kelvin": 4500})") << jsonObject(R"({"rgbColor": [216, 238, 255]})");
        QTest::newRow("a fractional kelvin is cut toward zero")
            << "light.sala"
            << "on" << jsonObject(R"({"color_temp_kelvin": 2700.9})") << jsonObject(R"({"colorTempKelvin": 2700})");
        QTest::newRow("effects are read as offered")
            << "light.strip"
            << "on" << jsonObject(R"({"effect_list": ["colorloop", "off"], "effect": "colorloop"})")
            << jsonObject(R"({"availableEffects": ["colorloop", "off"], "activeEffect": "colorloop"})");
        QTest::newRow("an effect list with a non-text entry is no list")
            << "light.strip"
            << "on" << jsonObject(R"({"effect_list": ["colorloop", 3], "effect": null})")
            << jsonObject(R"({"availableEffects": [], "activeEffect": "off"})");
        QTest::newRow("a lamp in the bedroom is a table lamp (first keyword row wins)")
            << "light.abajur"
            << "on" << jsonObject(R"({"friendly_name": "Abajur do Quarto"})")
            << jsonObject(R"({"iconSystemName": "lamp.table.fill", "name": "Abajur do Quarto"})");

        // Power
        QTest::newRow("the first power key in order wins")
            << "switch.plug"
            << "on" << jsonObject(R"({"power": 12.5, "current_consumption": 3})") << jsonObject(R"({"powerWatts": 3})");
        QTest::newRow("half watts round away from zero")
            << "switch.plug"
            << "on" << jsonObject(R"({"power": 12.5})") << jsonObject(R"({"powerWatts": 13})");
        QTest::newRow("negative half watts round away from zero")
            << "switch.plug"
            << "on" << jsonObject(R"({"power": -12.5})") << jsonObject(R"({"powerWatts": -13})");
        QTest::newRow("a power text is skipped for a later number")
            << "switch.plug"
            << "on" << jsonObject(R"({"power": "12", "power_consumption": 7})") << jsonObject(R"({"powerWatts": 7})");
        QTest::newRow("a power text alone gives no power")
            << "switch.plug"
            << "on" << jsonObject(R"({"power": "12"})") << jsonObject(R"({"powerWatts": null})");

        // Switches and fans
        QTest::newRow("a switch named TV Sala shows a TV")
            << "switch.tv"
            << "on" << jsonObject(R"({"friendly_name": "TV Sala"})")
            << jsonObject(R"({"domain": "switch", "isOn": true, "iconSystemName": "tv.fill", "sensorValue": null,
                          "isFavorite": true})");
        QTest::newRow("a switch named Bomba shows a socket")
            << "switch.bomba"
            << "off" << jsonObject(R"({"friendly_name": "Bomba"})")
            << jsonObject(R"({"isOn": false, "iconSystemName": "poweroutlet.type.b.fill"})");
        QTest::newRow("a fan that is on")
            << "fan.purifier"
            << "on" << jsonObject(R"({"current_power_w": 20.4})")
            << jsonObject(R"({"domain": "fan", "isOn": true, "iconSystemName": "fan.fill", "powerWatts": 20})");

        // Covers and locks
        QTest::newRow("an opening cover is on and keeps its symbol")
            << "cover.garage"
            << "opening" << jsonObject(R"({"current_position": 40})")
            << jsonObject(R"({"domain": "cover", "isOn": true, "iconSystemName": "blinds.horizontal.open",
                          "coverPosition": 40})");
        QTest::newRow("a closed cover is off with the same symbol")
            << "cover.garage"
            << "closed" << jsonObject(R"({})")
            << jsonObject(R"({"isOn": false, "iconSystemName": "blinds.horizontal.open", "coverPosition": null})");
        QTest::newRow("a jammed lock is off and of unknown availability")
            << "lock.front"
            << "jammed" << jsonObject(R"({})")
            << jsonObject(
                   R"({"domain": "lock", "isOn": false, "availability": "unknown", "iconSystemName": "lock.fill"})");
        QTest::newRow("an unlocked lock is on and shows an open lock")
            << "lock.front"
            << "unlocked" << jsonObject(R"({})")
            << jsonObject(R"({"isOn": true, "iconSystemName": "lock.open.fill", "availability": "available"})");

        // Media players
        QTest::newRow("a media player in standby is off") << "media_player.speaker"
                                                          << "standby" << jsonObject(R"({"device_class": "speaker"})")
                                                          << jsonObject(R"({"domain": "media_player", "isOn": false})");
        QTest::newRow("a speaker of class Speaker (any case) keeps its class as written")
            << "media_player.kitchen"
            << "playing" << jsonObject(R"({"device_class": "Speaker"})")
            << jsonObject(R"({"isOn": true, "iconSystemName": "hifispeaker.fill", "deviceClass": "Speaker"})");
        QTest::newRow("a streaming stick without a class is a TV of class tv")
            << "media_player.living_room_stick"
            << "off" << jsonObject(R"({"friendly_name": "Living Room Streaming Stick"})")
            << jsonObject(R"({"iconSystemName": "tv.fill", "deviceClass": "tv", "isOn": false})");
        QTest::newRow("a receiver") << "media_player.amp"
                                    << "on" << jsonObject(R"({"device_class": "receiver", "friendly_name": "Amp"})")
                                    << jsonObject(R"({"iconSystemName": "av.remote.fill", "deviceClass": "receiver"})");
        QTest::newRow("a player with no class and no TV word")
            << "media_player.kitchen"
            << "idle" << jsonObject(R"({"friendly_name": "Kitchen Display"})")
            << jsonObject(R"({"iconSystemName": "play.rectangle.fill", "deviceClass": null, "isOn": true})");
        QTest::newRow("a playing player's subtitle is its title and artist")
            << "media_player.kitchen"
            << "playing" << jsonObject(R"({"media_title": "Song", "media_artist": "Band", "volume_level": 0.4})")
            << jsonObject(R"({"statusSubtitle": "Song • Band",
                          "mediaAttributes": {"media_title": "Song", "media_artist": "Band"}})");

        // Climate
        QTest::newRow("a climate device reads its set point, limits, modes and unit")
            << "climate.office"
            << "heat" << jsonObject(R"({"temperature": 21.5, "min_temp": 7, "max_temp": 35, "target_temp_step": 0.5,
                          "hvac_modes": ["off", "heat"], "fan_mode": "low", "fan_modes": ["low", "high"],
                          "temperature_unit": "°F"})")
            << jsonObject(R"({"domain": "climate", "isOn": true, "isFavorite": true, "brightnessPct": 0,
                          "rgbColor": [50, 173, 230], "iconSystemName": "air.conditioner.horizontal.fill",
                          "targetTemperature": 21.5, "minTemperature": 7, "maxTemperature": 35,
                          "temperatureStep": 0.5, "hvacMode": "heat", "hvacModes": ["off", "heat"],
                          "fanMode": "low", "fanModes": ["low", "high"], "temperatureUnit": "°F",
                          "isAssumedState": false})");
        QTest::newRow("a climate device without attributes takes the defaults")
            << "climate.office"
            << "off" << jsonObject(R"({})")
            << jsonObject(R"({"isOn": false, "targetTemperature": null, "minTemperature": 16, "maxTemperature": 30,
                          "temperatureStep": 1, "temperatureUnit": "°C", "hvacMode": "off"})");
        QTest::newRow("an unknown climate device with an assumed state is available without a mode")
            << "climate.ac"
            << "unknown" << jsonObject(R"({"assumed_state": true})")
            << jsonObject(R"({"availability": "available", "hvacMode": null, "isAssumedState": true, "isOn": false})");
        QTest::newRow("an unknown climate device without an assumed state is of unknown availability")
            << "climate.ac"
            << "unknown" << jsonObject(R"({"assumed_state": "true"})")
            << jsonObject(R"({"availability": "unknown", "isAssumedState": false})");
        QTest::newRow("an unavailable climate device keeps unavailable as its mode")
            << "climate.ac"
            << "unavailable" << jsonObject(R"({})")
            << jsonObject(R"({"availability": "unavailable", "hvacMode": "unavailable", "isOn": false})");
        QTest::newRow("a set-point step below 0.1 is raised to 0.1")
            << "climate.ac"
            << "cool" << jsonObject(R"({"target_temp_step": 0.05})") << jsonObject(R"({"temperatureStep": 0.1})");

        // Sensors
        QTest::newRow("a temperature sensor reads 21.5 °C")
            << "sensor.temp"
            << "21.5" << jsonObject(R"({"device_class": "temperature", "unit_of_measurement": "°C"})")
            << jsonObject(R"({"domain": "sensor", "isOn": false, "sensorValue": 21.5, "sensorUnit": "°C",
                          "statusSubtitle": "21.5 °C", "iconSystemName": "thermometer.medium",
                          "deviceClass": "temperature", "isFavorite": true})");
        QTest::newRow("a humidity sensor without a unit shows the bare state")
            << "sensor.hum"
            << "48" << jsonObject(R"({"device_class": "humidity"})")
            << jsonObject(R"({"statusSubtitle": "48", "iconSystemName": "humidity.fill", "sensorUnit": ""})");
        QTest::newRow("a power sensor") << "sensor.power"
                                        << "1.5"
                                        << jsonObject(R"({"device_class": "power", "unit_of_measurement": "kW"})")
                                        << jsonObject(R"({"iconSystemName": "bolt.fill", "sensorValue": 1.5})");
        QTest::newRow("an unavailable sensor has no reading")
            << "sensor.temp"
            << "unavailable" << jsonObject(R"({"device_class": "temperature"})")
            << jsonObject(R"({"availability": "unavailable", "sensorValue": null})");
        QTest::newRow("a binary sensor for motion that is on")
            << "binary_sensor.hall"
            << "on" << jsonObject(R"({"device_class": "motion"})")
            << jsonObject(R"({"domain": "binary_sensor", "isOn": true, "iconSystemName": "figure.walk.motion",
                          "statusSubtitle": "Motion", "deviceClass": "motion"})");
        QTest::newRow("a door sensor that is off")
            << "binary_sensor.door"
            << "off" << jsonObject(R"({"device_class": "door"})")
            << jsonObject(R"({"isOn": false, "iconSystemName": "door.left.hand.closed", "statusSubtitle": "Closed"})");

        // Entities that are not shown
        QTest::newRow("a battery sensor is not shown")
            << "sensor.battery"
            << "80" << jsonObject(R"({"device_class": "battery"})") << QJsonObject();
        QTest::newRow("a sensor without a class is not shown") << "sensor.uptime"
                                                               << "5" << jsonObject(R"({})") << QJsonObject();
        QTest::newRow("a sensor whose class is not a text is not shown")
            << "sensor.t"
            << "5" << jsonObject(R"({"device_class": 1})") << QJsonObject();
        QTest::newRow("a smoke binary sensor is not shown")
            << "binary_sensor.smoke"
            << "off" << jsonObject(R"({"device_class": "smoke"})") << QJsonObject();
        QTest::newRow("an id without a dot in no known domain is not shown")
            << "fan_group"
            << "on" << jsonObject(R"({})") << QJsonObject();
        QTest::newRow("a scene is not a device") << "scene.x"
                                                 << "unknown" << jsonObject(R"({})") << QJsonObject();
        QTest::newRow("an automation is not shown") << "automation.x"
                                                    << "on" << jsonObject(R"({})") << QJsonObject();
        QTest::newRow("an empty id is not shown") << ""
                                                  << "on" << jsonObject(R"({})") << QJsonObject();

        // Shared fields
        QTest::newRow("the domain is the first non-empty piece of the id")
            << "..switch.plug"
            << "on" << jsonObject(R"({})") << jsonObject(R"({"domain": "switch", "id": "..switch.plug"})");
        QTest::newRow("the friendly name is trimmed; missing, the id is the name")
            << "switch.plug"
            << "on" << jsonObject(R"({"friendly_name": 5})") << jsonObject(R"({"name": "switch.plug"})");
        QTest::newRow("a blank friendly name stays empty")
            << "switch.plug"
            << "on" << jsonObject(R"({"friendly_name": "  \n "})") << jsonObject(R"({"name": ""})");
        QTest::newRow("every text attribute is kept, nothing else")
            << "switch.plug"
            << "on"
            << jsonObject(
                   R"({"friendly_name": " Plug ", "device_class": "outlet", "count": 3, "list": ["a"], "nothing": null})")
            << jsonObject(R"({"mediaAttributes": {"friendly_name": " Plug ", "device_class": "outlet"},
                          "deviceClass": "outlet", "name": "Plug", "rawState": "on"})");
        QTest::newRow("features reported as a whole number")
            << "switch.plug"
            << "on" << jsonObject(R"({"supported_features": 3.0})")
            << jsonObject(R"({"supportedFeatures": 3, "reportedFeatures": 3})");
        QTest::newRow("features reported as a text are not reported")
            << "switch.plug"
            << "on" << jsonObject(R"({"supported_features": "3"})")
            << jsonObject(R"({"supportedFeatures": 0, "reportedFeatures": null})");
        QTest::newRow("an update time among the attributes is read")
            << "switch.plug"
            << "on" << jsonObject(R"({"last_updated": "2024-03-01T10:00:05.000001+00:00"})")
            << jsonObject(R"({"updatedAt": "2024-03-01T10:00:05.000001Z"})");
        QTest::newRow("a malformed update time among the attributes is absent")
            << "switch.plug"
            << "on" << jsonObject(R"({"last_updated": "2024-03-01"})") << jsonObject(R"({"updatedAt": null})");
        QTest::newRow("a numeric state of a switch is a reading")
            << "switch.plug"
            << "1e3" << jsonObject(R"({})") << jsonObject(R"({"sensorValue": 1000})");
        QTest::newRow("inf is not a reading") << "sensor.t"
                                              << "inf" << jsonObject(R"({"device_class": "power"})")
                                              << jsonObject(R"({"sensorValue": null, "statusSubtitle": "inf"})");
        QTest::newRow("nan is not a reading")
            << "sensor.t"
            << "nan" << jsonObject(R"({"device_class": "power"})") << jsonObject(R"({"sensorValue": null})");
        QTest::newRow("a reading with blanks around it is not a reading")
            << "sensor.t"
            << " 5 " << jsonObject(R"({"device_class": "power"})") << jsonObject(R"({"sensorValue": null})");
        QTest::newRow("an empty state is not a reading") << "sensor.t"
                                                         << "" << jsonObject(R"({"device_class": "power"})")
                                                         << jsonObject(R"({"sensorValue": null, "rawState": ""})");

        // Scripts without a configured command
        QTest::newRow("a script without a command is named by its friendly name")
            << "script.night"
            << "off" << jsonObject(R"({"friendly_name": "Night"})")
            << jsonObject(R"({"domain": "script", "name": "Night", "iconSystemName": "play.fill", "isFavorite": false,
                          "isOn": false})");
    }

    void recordFromOneState()
    {
        QFETCH(QString, entityId);
        QFETCH(QString, state);
        QFETCH(QJsonObject, attrs);
        QFETCH(QJsonObject, expected);

        const HARoom room{u"office"_s, u"Office"_s};
        const auto device = HAEntityMapper::makeDevice(entityId, state, attrs, room);
        if (expected.isEmpty()) {
            QVERIFY2(!device, "expected no device");
            return;
        }
        QVERIFY2(device, "expected a device");
        QCOMPARE(device->id, entityId);
        QCOMPARE(device->room.id, room.id);
        const QString report = DeviceDescription::differences(DeviceDescription::describe(*device), expected);
        QVERIFY2(report.isEmpty(), qPrintable(report));
    }

    void scriptCommandNamesTheScript()
    {
        const ScriptCommand command{u"script.movie"_s, u"Movie time"_s, u"film.fill"_s, u"living_room"_s};
        const auto device =
            HAEntityMapper::makeDevice(u"script.movie"_s, u"on"_s, jsonObject(R"({"friendly_name": "script movie"})"),
                                       HARoom::unassigned(), &command);
        QVERIFY(device);
        QCOMPARE(device->name, u"Movie time"_s);
        QCOMPARE(device->iconSystemName, u"film.fill"_s);
        QVERIFY(!device->isFavorite);
        QVERIFY(device->isOn);
    }
};

QTEST_GUILESS_MAIN(TestMakeDevice)
#include "tst_makedevice.moc"
