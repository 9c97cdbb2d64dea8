// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The device intents through the store: for each one, the service call it
// sends (domain, service, payload with the type of every value), whether it
// waits for the slider to rest, and which fields of the device it edits at
// once (and no others). Then the guards, room power, turning all lights off
// and favourites.

#include "CommandHome.h"
#include "DeviceDescription.h"
#include "StoreFixture.h"
#include "model/HAColorPreset.h"
#include "model/L10n.h"
#include "store/commands/CommandCoordinator.h"
#include "store/models/DeviceListModel.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Op = FakeHomeAssistantAPI::Operation;
using Intent = std::function<void(HomeAssistantStore &)>;
Q_DECLARE_METATYPE(Intent)

namespace {

HomeAssistantStore &startHome(StoreFixture &fx)
{
    fx.credentials.stored.scriptCommands = CommandHome::scripts();
    return fx.startSynced(CommandHome::states(), CommandHome::areas());
}

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

QStringList sortedKeys(const QHash<QString, DeviceCommandStatus> &statuses)
{
    QStringList keys = statuses.keys();
    keys.sort();
    return keys;
}

} // namespace

class StoreIntentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void eachIntentSendsItsCallAndEditsOnlyItsFields_data()
    {
        QTest::addColumn<QString>("entityId");
        QTest::addColumn<Intent>("intent");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("debounced");
        QTest::addColumn<QJsonObject>("edits"); // the device's fields after the intent

        const auto row = [](const char *name, const QString &id, Intent intent, const QString &domain,
                            const QString &service, const QString &payload, bool debounced, const char *edits) {
            QTest::newRow(name) << id << intent << domain << service << payload << debounced << json(edits);
        };
        const auto toggle = [](const QString &id) { return [id](HomeAssistantStore &s) { s.toggleDevice(id); }; };
        const QString sala = u"light.sala"_s;
        const QString quarto = u"light.quarto"_s;

        // Power, by domain.
        row("a light that is on goes off and keeps its brightness", sala, toggle(sala), u"light"_s, u"turn_off"_s,
            u"entity_id=text:light.sala"_s, false, R"({"isOn": false})");
        row("a light that is off goes on", quarto, toggle(quarto), u"light"_s, u"turn_on"_s,
            u"entity_id=text:light.quarto"_s, false, R"({"isOn": true})");
        row("a switch", u"switch.cafeteira"_s, toggle(u"switch.cafeteira"_s), u"switch"_s, u"turn_on"_s,
            u"entity_id=text:switch.cafeteira"_s, false, R"({"isOn": true})");
        row("a fan", u"fan.teto"_s, toggle(u"fan.teto"_s), u"fan"_s, u"turn_off"_s, u"entity_id=text:fan.teto"_s, false,
            R"({"isOn": false})");
        row("a media player", u"media_player.tv"_s, toggle(u"media_player.tv"_s), u"media_player"_s, u"turn_off"_s,
            u"entity_id=text:media_player.tv"_s, false, R"({"isOn": false})");
        row("a script always runs and is not edited", u"script.bom_dia"_s, toggle(u"script.bom_dia"_s), u"script"_s,
            u"turn_on"_s, u"entity_id=text:script.bom_dia"_s, false, "{}");
        row("a cover of no class opens without an edit", u"cover.persiana"_s, toggle(u"cover.persiana"_s), u"cover"_s,
            u"open_cover"_s, u"entity_id=text:cover.persiana"_s, false, "{}");
        row("an open cover closes without an edit", u"cover.toldo"_s, toggle(u"cover.toldo"_s), u"cover"_s,
            u"close_cover"_s, u"entity_id=text:cover.toldo"_s, false, "{}");
        row("an unlocked lock locks without an edit", u"lock.fundos"_s, toggle(u"lock.fundos"_s), u"lock"_s, u"lock"_s,
            u"entity_id=text:lock.fundos"_s, false, "{}");
        row("a heating thermostat goes off through its mode", u"climate.sala"_s, toggle(u"climate.sala"_s),
            u"climate"_s, u"set_hvac_mode"_s, u"entity_id=text:climate.sala hvac_mode=text:off"_s, false,
            R"({"isOn": false, "hvacMode": "off"})");
        row("a thermostat with only off turns on", u"climate.escritorio"_s, toggle(u"climate.escritorio"_s),
            u"climate"_s, u"turn_on"_s, u"entity_id=text:climate.escritorio"_s, false, R"({"isOn": true})");
        row("a thermostat without modes turns on", u"climate.simples"_s, toggle(u"climate.simples"_s), u"climate"_s,
            u"turn_on"_s, u"entity_id=text:climate.simples"_s, false, R"({"isOn": true})");

        // Brightness.
        const auto dim = [](const QString &id, double value) {
            return [id, value](HomeAssistantStore &s) { s.setBrightness(id, value); };
        };
        row("37.5 % is sent as 38 when the slider rests", quarto, dim(quarto, 37.5), u"light"_s, u"turn_on"_s,
            u"brightness_pct=int:38 entity_id=text:light.quarto"_s, true, R"({"isOn": true, "brightnessPct": 38})");
        row("0.5 % rounds up to 1", quarto, dim(quarto, 0.5), u"light"_s, u"turn_on"_s,
            u"brightness_pct=int:1 entity_id=text:light.quarto"_s, true, R"({"isOn": true, "brightnessPct": 1})");
        row("250 % is 100", quarto, dim(quarto, 250), u"light"_s, u"turn_on"_s,
            u"brightness_pct=int:100 entity_id=text:light.quarto"_s, true, R"({"isOn": true, "brightnessPct": 100})");
        row("0 % switches off at once", sala, dim(sala, 0), u"light"_s, u"turn_off"_s, u"entity_id=text:light.sala"_s,
            false, R"({"isOn": false, "brightnessPct": 0})");
        row("0.4 % rounds to 0 and switches off", sala, dim(sala, 0.4), u"light"_s, u"turn_off"_s,
            u"entity_id=text:light.sala"_s, false, R"({"isOn": false, "brightnessPct": 0})");
        row("a negative percentage switches off", sala, dim(sala, -5), u"light"_s, u"turn_off"_s,
            u"entity_id=text:light.sala"_s, false, R"({"isOn": false, "brightnessPct": 0})");

        // Colour.
        row(
            "a colour temperature below the range is raised to it", sala,
            [](HomeAssistantStore &s) { s.setColorTemperature(u"light.sala"_s, 1000); }, u"light"_s, u"turn_on"_s,
            u"color_temp_kelvin=int:2000 entity_id=text:light.sala"_s, true, R"({"colorTempKelvin": 2000})");
        row(
            "a colour temperature above the range is lowered to it", sala,
            [](HomeAssistantStore &s) { s.setColorTemperature(u"light.sala"_s, 9000); }, u"light"_s, u"turn_on"_s,
            u"color_temp_kelvin=int:6500 entity_id=text:light.sala"_s, true, R"({"colorTempKelvin": 6500})");
        row(
            "an RGB colour drops the white temperature", sala,
            [](HomeAssistantStore &s) { s.setCustomRGB(u"light.sala"_s, RGBColor(10, 20, 30)); }, u"light"_s,
            u"turn_on"_s, u"entity_id=text:light.sala rgb_color=ints:[10,20,30]"_s, true,
            R"({"rgbColor": [10, 20, 30], "colorTempKelvin": null})");
        row(
            "a white preset is a colour temperature", sala,
            [](HomeAssistantStore &s) {
                s.applyColorPreset(u"light.sala"_s,
                                   HAColorPreset{.id = u"w"_s, .rgb = RGBColor(1, 2, 3), .kelvin = 4000});
            },
            u"light"_s, u"turn_on"_s, u"color_temp_kelvin=int:4000 entity_id=text:light.sala"_s, true,
            R"({"colorTempKelvin": 4000})");
        row(
            "a colour preset is its colour", sala,
            [](HomeAssistantStore &s) {
                s.applyColorPreset(u"light.sala"_s, HAColorPreset{.id = u"c"_s, .rgb = RGBColor(255, 118, 46)});
            },
            u"light"_s, u"turn_on"_s, u"entity_id=text:light.sala rgb_color=ints:[255,118,46]"_s, true,
            R"({"rgbColor": [255, 118, 46], "colorTempKelvin": null})");
        row(
            "an effect is sent at once", sala, [](HomeAssistantStore &s) { s.setEffect(u"light.sala"_s, u"Candle"_s); },
            u"light"_s, u"turn_on"_s, u"effect=text:Candle entity_id=text:light.sala"_s, false,
            R"({"activeEffect": "Candle"})");

        // Climate.
        const auto target = [](const QString &id, double value) {
            return [id, value](HomeAssistantStore &s) { s.setClimateTemperature(id, value); };
        };
        row("22.26 at step 0.5 is 22.5", u"climate.sala"_s, target(u"climate.sala"_s, 22.26), u"climate"_s,
            u"set_temperature"_s, u"entity_id=text:climate.sala temperature=real:22.5"_s, true,
            R"({"targetTemperature": 22.5})");
        row("21.2 at step 0.5 is 21", u"climate.sala"_s, target(u"climate.sala"_s, 21.2), u"climate"_s,
            u"set_temperature"_s, u"entity_id=text:climate.sala temperature=real:21"_s, true,
            R"({"targetTemperature": 21})");
        row("35 is lowered to the maximum of 30", u"climate.sala"_s, target(u"climate.sala"_s, 35), u"climate"_s,
            u"set_temperature"_s, u"entity_id=text:climate.sala temperature=real:30"_s, true,
            R"({"targetTemperature": 30})");
        row("10.13 at step 0.1 is exactly 10.1", u"climate.escritorio"_s, target(u"climate.escritorio"_s, 10.13),
            u"climate"_s, u"set_temperature"_s, u"entity_id=text:climate.escritorio temperature=real:10.1"_s, true,
            R"({"targetTemperature": 10.1})");
        row(
            "a mode", u"climate.sala"_s, [](HomeAssistantStore &s) { s.setClimateMode(u"climate.sala"_s, u"cool"_s); },
            u"climate"_s, u"set_hvac_mode"_s, u"entity_id=text:climate.sala hvac_mode=text:cool"_s, false,
            R"({"hvacMode": "cool"})");
        row(
            "a fan mode", u"climate.sala"_s,
            [](HomeAssistantStore &s) { s.setClimateFan(u"climate.sala"_s, u"high"_s); }, u"climate"_s,
            u"set_fan_mode"_s, u"entity_id=text:climate.sala fan_mode=text:high"_s, false, R"({"fanMode": "high"})");

        // Scenes are not devices.
        row(
            "a scene", u"scene.cinema"_s, [](HomeAssistantStore &s) { s.activateScene(u"scene.cinema"_s); }, u"scene"_s,
            u"turn_on"_s, u"entity_id=text:scene.cinema"_s, false, "{}");
    }

    void eachIntentSendsItsCallAndEditsOnlyItsFields()
    {
        QFETCH(QString, entityId);
        QFETCH(Intent, intent);
        QFETCH(QString, domain);
        QFETCH(QString, service);
        QFETCH(QString, payload);
        QFETCH(bool, debounced);
        QFETCH(QJsonObject, edits);

        StoreFixture fx;
        HomeAssistantStore &s = startHome(fx);
        const std::optional<HADeviceItem> before = s.device(entityId);
        const QList<HADeviceItem> othersBefore = s.devices();

        intent(s);

        // The edit is there at once, and only it.
        if (before) {
            QJsonObject expected = DeviceDescription::describe(*before);
            for (auto it = edits.begin(); it != edits.end(); ++it)
                expected.insert(it.key(), it.value());
            const QString differences =
                DeviceDescription::differences(DeviceDescription::describe(*s.device(entityId)), expected);
            QVERIFY2(differences.isEmpty(), qPrintable(differences));
        }
        for (const HADeviceItem &other : othersBefore) {
            if (other.id != entityId)
                QCOMPARE(*s.device(other.id), other);
        }
        QVERIFY(s.commandStatuses().contains(entityId));
        QCOMPARE(s.commandStatuses().value(entityId).kind(), DeviceCommandStatus::Kind::Sending);

        // A continuous value waits for the slider to rest; the rest go at once.
        fx.runDue();
        if (debounced) {
            QCOMPARE(fx.client->callCount(Op::Service), 0);
            fx.scheduler.advance(CommandCoordinator::debounceDelay - 1ms);
            QCOMPARE(fx.client->callCount(Op::Service), 0);
            fx.scheduler.advance(1ms);
        }
        QCOMPARE(fx.client->callCount(Op::Service), 1);
        const FakeHomeAssistantAPI::Call call = fx.client->lastCall(Op::Service);
        QCOMPARE(call.domain, domain);
        QCOMPARE(call.service, service);
        // The command keeps each value's type for the confirmation rules;
        // the server gets the same payload as JSON.
        QCOMPARE(CommandHome::describe(s.commands().lastCommand(entityId)->payload), payload);
        QCOMPARE(call.payload, QJsonObject::fromVariantMap(s.commands().lastCommand(entityId)->payload));
        QCOMPARE(s.commands().lastCommand(entityId)->authenticated, false);
    }

    void guardsThatFailDoNothing_data()
    {
        QTest::addColumn<Intent>("intent");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("unknown device") << Intent([](HomeAssistantStore &s) { s.toggleDevice(u"light.nada"_s); });
        QTest::newRow("unavailable light") << Intent([](HomeAssistantStore &s) { s.toggleDevice(u"light.offline"_s); });
        QTest::newRow("sensor") << Intent([](HomeAssistantStore &s) { s.toggleDevice(u"sensor.temperatura"_s); });
        QTest::newRow("cover in motion") << Intent([](HomeAssistantStore &s) { s.toggleDevice(u"cover.abrindo"_s); });
        QTest::newRow("brightness NaN") << Intent(
            [nan](HomeAssistantStore &s) { s.setBrightness(u"light.sala"_s, nan); });
        QTest::newRow("brightness infinity")
            << Intent([inf](HomeAssistantStore &s) { s.setBrightness(u"light.sala"_s, inf); });
        QTest::newRow("brightness of an on/off light")
            << Intent([](HomeAssistantStore &s) { s.setBrightness(u"light.varanda"_s, 50); });
        QTest::newRow("colour of a dimmable-only light")
            << Intent([](HomeAssistantStore &s) { s.setCustomRGB(u"light.quarto"_s, RGBColor(1, 2, 3)); });
        QTest::newRow("white of a dimmable-only light")
            << Intent([](HomeAssistantStore &s) { s.setColorTemperature(u"light.quarto"_s, 3000); });
        QTest::newRow("effect the light does not offer")
            << Intent([](HomeAssistantStore &s) { s.setEffect(u"light.sala"_s, u"Disco"_s); });
        QTest::newRow("mode the thermostat does not list")
            << Intent([](HomeAssistantStore &s) { s.setClimateMode(u"climate.sala"_s, u"dry"_s); });
        QTest::newRow("fan mode the thermostat does not list")
            << Intent([](HomeAssistantStore &s) { s.setClimateFan(u"climate.sala"_s, u"turbo"_s); });
        QTest::newRow("target NaN") << Intent(
            [nan](HomeAssistantStore &s) { s.setClimateTemperature(u"climate.sala"_s, nan); });
        QTest::newRow("target of a light")
            << Intent([](HomeAssistantStore &s) { s.setClimateTemperature(u"light.sala"_s, 21); });
        QTest::newRow("unknown scene") << Intent([](HomeAssistantStore &s) { s.activateScene(u"scene.nada"_s); });
        QTest::newRow("a device id as a scene")
            << Intent([](HomeAssistantStore &s) { s.activateScene(u"light.sala"_s); });
    }

    void guardsThatFailDoNothing()
    {
        QFETCH(Intent, intent);
        StoreFixture fx;
        HomeAssistantStore &s = startHome(fx);
        const QList<HADeviceItem> before = s.devices();
        QSignalSpy toasts(s.view(), &ViewState::toastChanged);

        intent(s);
        fx.scheduler.advance(1s);

        QCOMPARE(s.devices(), before);
        QVERIFY(s.commandStatuses().isEmpty());
        QCOMPARE(fx.client->callCount(Op::Service), 0);
        QCOMPARE(toasts.count(), 0);
    }

    void anUnavailableOrMovingThermostatKeepsItsMode()
    {
        StoreFixture fx;
        HomeAssistantStore &s = startHome(fx);
        s.clientDidReceiveStateUpdate(CommandHome::stateOf(u"climate.sala"_s, {{u"state"_s, u"unavailable"_s}}));
        fx.scheduler.advance(35ms);
        const HADeviceItem before = *s.device(u"climate.sala"_s);
        s.setClimateMode(u"climate.sala"_s, u"cool"_s);
        s.setClimateTemperature(u"climate.sala"_s, 25);
        QCOMPARE(*s.device(u"climate.sala"_s), before);
        QVERIFY(s.commandStatuses().isEmpty());
    }

    void roomPowerForFavouritesSwitchesFavouriteLightsSwitchesAndFansOfEveryRoom()
    {
        StoreFixture fx;
        // Favourites across rooms and domains; everything else is not one.
        QJsonObject overrides;
        for (const QJsonValue &state : CommandHome::states())
            overrides.insert(state.toObject().value(u"entity_id"_s).toString(), false);
        for (const QString &id :
             {u"light.sala"_s, u"light.quarto"_s, u"switch.cafeteira"_s, u"fan.teto"_s, u"cover.persiana"_s,
              u"lock.fundos"_s, u"sensor.temperatura"_s, u"cover.abrindo"_s, u"light.offline"_s})
            overrides.insert(id, true);
        (void)fx.defaults.setValue(u"moxel.favoriteOverrides"_s, overrides);
        HomeAssistantStore &s = startHome(fx);

        s.setRoomPower(HARoom::favorites(), true);

        QCOMPARE(sortedKeys(s.commandStatuses()),
                 (QStringList{u"fan.teto"_s, u"light.quarto"_s, u"light.sala"_s, u"switch.cafeteira"_s}));
        QVERIFY(s.device(u"light.quarto"_s)->isOn);
        QVERIFY(!s.device(u"cover.persiana"_s)->isOn);
    }

    void roomPowerOfARoomSwitchesOnlyItsDevices()
    {
        StoreFixture fx;
        HomeAssistantStore &s = startHome(fx);
        QSignalSpy published(&s, &HomeAssistantStore::devicesChanged);
        QSignalSpy rows(s.deviceModel(), &QAbstractItemModel::dataChanged);
        s.setRoomPower(HARoom{u"quarto"_s, u"Quarto"_s}, false);
        // One publication for the room; each edited row still reports itself.
        QCOMPARE(published.count(), 1);
        QVERIFY(rows.count() >= 1);
        // Devices already off are included: each gets its own command.
        QCOMPARE(sortedKeys(s.commandStatuses()),
                 (QStringList{u"light.quarto"_s, u"light.varanda"_s, u"switch.cafeteira"_s}));
        fx.runDue();
        QCOMPARE(fx.client->lastCall(Op::Service).service, u"turn_off"_s);
    }

    void turningAllLightsOffAsksOnlyWhenSetAndSomeLightIsOn()
    {
        StoreFixture fx;
        HomeAssistantStore &s = startHome(fx);
        s.settings()->setConfirmTurnOffAll(true);

        s.requestTurnOffAllLights();
        QVERIFY(s.view()->pendingConfirmation());
        QCOMPARE(s.view()->pendingConfirmation()->title, u"Turn off all lights?"_s);
        QCOMPARE(s.view()->pendingConfirmation()->message, u"Applies to all available lights in every room."_s);
        QCOMPARE(s.view()->pendingConfirmation()->confirmTitle, u"Turn off lights"_s);
        QVERIFY(s.commandStatuses().isEmpty());

        s.view()->answerConfirmation(true);
        // Every available light, also those already off; never the offline one.
        QCOMPARE(sortedKeys(s.commandStatuses()),
                 (QStringList{u"light.quarto"_s, u"light.sala"_s, u"light.varanda"_s}));
        QCOMPARE(s.figures().activeLightsCount, 0);

        // With no light on there is nothing to ask.
        s.requestTurnOffAllLights();
        QVERIFY(!s.view()->pendingConfirmation());
    }

    void turningAllLightsOffConfirmedAfterASaveDoesNothing()
    {
        StoreFixture fx;
        HomeAssistantStore &s = startHome(fx);
        s.settings()->setConfirmTurnOffAll(true);
        s.requestTurnOffAllLights();
        const ConfirmationRequest request = *s.view()->pendingConfirmation();
        QVERIFY(s.saveSettingsAndConnect(u"http://casa.local:8123"_s, u"outro"_s));
        fx.runDue();
        fx.completeSync(CommandHome::states(), CommandHome::areas());
        request.action();
        QVERIFY(s.commandStatuses().isEmpty());
        QVERIFY(s.device(u"light.sala"_s)->isOn);
    }

    void aFavouriteOutlivesTheRollbackOfAPendingCommand()
    {
        StoreFixture fx;
        HomeAssistantStore &s = startHome(fx);
        const bool was = s.device(u"switch.cafeteira"_s)->isFavorite;
        s.toggleDevice(u"switch.cafeteira"_s);
        s.toggleFavorite(u"switch.cafeteira"_s);
        QCOMPARE(fx.defaults.value(u"moxel.favoriteOverrides"_s).toObject().value(u"switch.cafeteira"_s).toBool(),
                 !was);
        fx.runDue();
        QVERIFY(fx.client->fail(Op::Service, HAAPIError::http(500)));
        fx.runDue();

        const HADeviceItem device = *s.device(u"switch.cafeteira"_s);
        QVERIFY(!device.isOn); // rolled back
        QCOMPARE(device.isFavorite, !was);
        QCOMPARE(fx.client->callCount(Op::Service), 1); // favourites are local
    }

    void theOpenDetailScreenShowsTheEditAtOnce()
    {
        StoreFixture fx;
        HomeAssistantStore &s = startHome(fx);
        s.view()->showDetailForDevice(u"light.quarto"_s);
        QSignalSpy detail(s.view(), &ViewState::selectedDeviceForDetailChanged);
        s.setBrightness(u"light.quarto"_s, 60);
        QCOMPARE(detail.count(), 1);
        QCOMPARE(s.view()->selectedDeviceForDetail()->brightnessPct, 60.0);
        QVERIFY(s.view()->selectedDeviceForDetail()->isOn);
    }
};

QTEST_GUILESS_MAIN(StoreIntentsTest)
#include "tst_storeintents.moc"
