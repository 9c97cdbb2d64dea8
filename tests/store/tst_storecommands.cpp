// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command road through the store, in virtual time: execution, demo mode,
// confirmation from reported state and by the watchdog's refresh, failures
// with their rollback, refusal of access, superseded commands, scenes and
// scripts, retries, and what every stage leaves in the history.

#include "CommandHome.h"
#include "Ids.h"
#include "StoreFixture.h"
#include "model/L10n.h"
#include "store/audit/AuditLogger.h"
#include "store/commands/CommandCoordinator.h"
#include "store/merge/ConfirmedDevices.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Op = FakeHomeAssistantAPI::Operation;
using K = HAConnectionStatus::Kind;

namespace {

const QString kLater = u"2026-01-01T11:00:00.000000+00:00"_s;

// A store on the command home with its own history file.
struct CommandFixture {
    QTemporaryDir dir;
    AuditLogger history{dir.filePath(u"audit.json"_s)};
    StoreFixture fx;

    CommandFixture() { fx.audit = &history; }

    HomeAssistantStore &start()
    {
        fx.credentials.stored.scriptCommands = CommandHome::scripts();
        return fx.startSynced(CommandHome::states(), CommandHome::areas());
    }
    HomeAssistantStore &store() { return *fx.store; }
    [[nodiscard]] QStringList outcomes(const QString &id) const { return CommandHome::outcomes(history, id); }
    // A live state of the entity, newer than the snapshot, applied.
    void report(const QString &id, QJsonObject changes)
    {
        changes.insert(u"last_updated"_s, kLater);
        store().clientDidReceiveStateUpdate(CommandHome::stateOf(id, changes));
        fx.scheduler.advance(35ms);
    }
    // The snapshot with the entity changed.
    [[nodiscard]] static QJsonArray statesWith(const QString &id, QJsonObject changes)
    {
        changes.insert(u"last_updated"_s, kLater);
        QJsonArray states;
        for (const QJsonValue &value : CommandHome::states()) {
            const QString entity = value.toObject().value(u"entity_id"_s).toString();
            states.append(entity == id ? CommandHome::stateOf(id, changes) : value.toObject());
        }
        return states;
    }
    [[nodiscard]] QString toastText() const
    {
        return fx.store->view()->toast() ? fx.store->view()->toast()->text : QString();
    }
};

QString describe(HAAPIError error)
{
    return error.errorDescription();
}

// "idle", "sending", "awaiting" or "failed: <message>".
QString statusOf(const HomeAssistantStore &store, const QString &id)
{
    const auto found = store.commandStatuses().constFind(id);
    if (found == store.commandStatuses().cend())
        return u"idle"_s;
    switch (found->kind()) {
    case DeviceCommandStatus::Kind::Sending:
        return u"sending"_s;
    case DeviceCommandStatus::Kind::AwaitingConfirmation:
        return u"awaiting"_s;
    case DeviceCommandStatus::Kind::Failed:
        break;
    }
    return u"failed: "_s + found->message();
}

// The error of a service call by its HTTP status; 0 is a call lost on the way.
HAClientError callError(int status)
{
    switch (status) {
    case 401:
        return HAAPIError::Kind::Unauthorized;
    case 403:
        return HAAPIError::Kind::Forbidden;
    case 0:
        return HAAPIError::Kind::Uncertain;
    default:
        return HAAPIError::http(status);
    }
}

enum class Refresh { ShowsTheState, ShowsTheOldState, Fails, RefusesTheToken };

} // namespace

Q_DECLARE_METATYPE(Refresh)

class StoreCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void aMatchingLiveStateConfirmsAnAcceptedCommand()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();

        s.toggleDevice(u"light.quarto"_s);
        QVERIFY(s.device(u"light.quarto"_s)->isOn);
        QCOMPARE(statusOf(s, u"light.quarto"_s), u"sending"_s);
        // Never inside the intent: the command runs on a later turn.
        QCOMPARE(c.fx.client->callCount(Op::Service), 0);
        c.fx.runDue();
        QCOMPARE(c.fx.client->waiting(Op::Service), 1);
        QCOMPARE(c.outcomes(u"light.quarto"_s), QStringList{u"requested"_s});

        QVERIFY(c.fx.client->answerService());
        QCOMPARE(statusOf(s, u"light.quarto"_s), u"awaiting"_s);
        QCOMPARE(c.outcomes(u"light.quarto"_s), (QStringList{u"requested"_s, u"accepted"_s}));

        c.report(u"light.quarto"_s, {{u"state"_s, u"on"_s}, {u"brightness"_s, 255}});
        QVERIFY(!s.commandStatuses().contains(u"light.quarto"_s));
        QCOMPARE(c.outcomes(u"light.quarto"_s), (QStringList{u"requested"_s, u"accepted"_s, u"confirmed"_s}));

        // Confirmed: the watchdog is gone with it.
        c.fx.scheduler.advance(10s);
        QCOMPARE(c.fx.client->callCount(Op::States), 1);
        QVERIFY(!s.view()->toast());
        QCOMPARE(c.history.entries().first().action, u"light.turn_on"_s);
        QCOMPARE(c.history.entries().first().entityName, u"Quarto"_s);
        QCOMPARE(c.history.entries().first().authenticated, std::optional<bool>(false));
    }

    void aStateThatArrivesBeforeTheAnswerConfirmsRightAfterIt()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"light.quarto"_s);
        c.fx.runDue();

        c.report(u"light.quarto"_s, {{u"state"_s, u"on"_s}, {u"brightness"_s, 255}});
        // Not accepted yet: a state confirms nothing while the call travels.
        QCOMPARE(statusOf(s, u"light.quarto"_s), u"sending"_s);

        QVERIFY(c.fx.client->answerService());
        QVERIFY(!s.commandStatuses().contains(u"light.quarto"_s));
        QCOMPARE(c.outcomes(u"light.quarto"_s), (QStringList{u"requested"_s, u"accepted"_s, u"confirmed"_s}));
        c.fx.scheduler.advance(10s);
        QCOMPARE(c.fx.client->callCount(Op::States), 1); // no watchdog ran
    }

    void withoutATokenACommandCompletesLocally()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.fx.start(); // no token: the sample home
        QCOMPARE(s.connectionStatus().kind(), K::DemoMode);
        const auto light = std::find_if(s.devices().cbegin(), s.devices().cend(), [](const HADeviceItem &device) {
            return device.domain == HADomain::Light && device.canToggle();
        });
        QVERIFY(light != s.devices().cend());
        const QString id = light->id;
        const bool wasOn = light->isOn;

        s.toggleDevice(id);
        c.fx.scheduler.advance(10s);

        QCOMPARE(c.fx.client->callCount(Op::Service), 0);
        QVERIFY(!s.commandStatuses().contains(id));
        QCOMPARE(s.device(id)->isOn, !wasOn);
        QCOMPARE(*s.commands().confirmed().find(id), *s.device(id));
        QCOMPARE(c.outcomes(id), (QStringList{u"requested"_s, u"demo"_s}));
    }

    // A scene run in demo mode becomes the last one run, as it would on a
    // server.
    void aSceneRunLocallyBecomesTheActiveScene()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.fx.start();
        QVERIFY(s.scenes().size() >= 2);
        const QString id = s.scenes().at(1).id;
        QVERIFY(!s.scenes().at(1).isActive);

        s.activateScene(id);
        c.fx.scheduler.advance(1s);

        QCOMPARE(c.fx.client->callCount(Op::Service), 0);
        QCOMPARE(activeSceneIdOf(s.scenes()), std::optional<QString>(id));
        for (const HASceneItem &scene : s.scenes())
            QCOMPARE(scene.isActive, scene.id == id);
        QVERIFY(s.scenes().at(1).lastActivated.has_value());
    }

    void theWatchdogRereadsAllStatesAfterThreeSeconds_data()
    {
        QTest::addColumn<Refresh>("refresh");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<K>("connection");

        const QString uncertain = describe(HAAPIError::Kind::Uncertain);
        const QString unauthorized = describe(HAAPIError::Kind::Unauthorized);
        const QStringList confirmed{u"requested"_s, u"accepted"_s, u"confirmed"_s};
        const QStringList unconfirmed{u"requested"_s, u"accepted"_s, u"unconfirmed"_s};
        QTest::newRow("a refresh that shows the new state confirms")
            << Refresh::ShowsTheState << confirmed << u"idle"_s << true << QString() << K::Connecting;
        QTest::newRow("a refresh that shows the old state fails as uncertain")
            << Refresh::ShowsTheOldState << unconfirmed << (u"failed: "_s + uncertain) << false << uncertain
            << K::Connecting;
        QTest::newRow("a refresh that fails fails as uncertain and rolls back")
            << Refresh::Fails << unconfirmed << (u"failed: "_s + uncertain) << false << uncertain << K::Connecting;
        QTest::newRow("a refresh whose token is refused ends the connection")
            << Refresh::RefusesTheToken << unconfirmed << (u"failed: "_s + unauthorized) << false << QString()
            << K::Unauthorized;
    }

    void theWatchdogRereadsAllStatesAfterThreeSeconds()
    {
        QFETCH(Refresh, refresh);
        QFETCH(QStringList, outcomes);
        QFETCH(QString, status);
        QFETCH(bool, isOn);
        QFETCH(QString, toast);
        QFETCH(K, connection);

        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"light.quarto"_s);
        c.fx.runDue();
        QVERIFY(c.fx.client->answerService());

        c.fx.scheduler.advance(2999ms);
        QCOMPARE(c.fx.client->callCount(Op::States), 1);
        c.fx.scheduler.advance(1ms);
        QCOMPARE(c.fx.client->waiting(Op::States), 1);
        // Waiting for the refresh changes nothing yet.
        QCOMPARE(statusOf(s, u"light.quarto"_s), u"awaiting"_s);

        switch (refresh) {
        case Refresh::ShowsTheState:
            QVERIFY(c.fx.client->answerStates(
                CommandFixture::statesWith(u"light.quarto"_s, {{u"state"_s, u"on"_s}, {u"brightness"_s, 255}})));
            break;
        case Refresh::ShowsTheOldState:
            QVERIFY(c.fx.client->answerStates(CommandHome::states()));
            break;
        case Refresh::Fails:
            QVERIFY(c.fx.client->fail(Op::States, HAAPIError::http(500)));
            break;
        case Refresh::RefusesTheToken:
            QVERIFY(c.fx.client->fail(Op::States, HAAPIError::Kind::Unauthorized));
            break;
        }
        c.fx.runDue();

        QCOMPARE(c.outcomes(u"light.quarto"_s), outcomes);
        QCOMPARE(statusOf(s, u"light.quarto"_s), status);
        QCOMPARE(s.device(u"light.quarto"_s)->isOn, isOn);
        QCOMPARE(c.toastText(), toast);
        if (!toast.isEmpty())
            QVERIFY(s.view()->toast()->isError);
        QCOMPARE(s.connectionStatus().kind(), connection);
        c.fx.scheduler.advance(10s);
        QCOMPARE(c.fx.client->callCount(Op::Service), 1); // never a second call
    }

    void aFailedCallRollsBackAndOnlyARefusedTokenEndsTheConnection_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<K>("connection");
        QTest::addColumn<int>("sessionResets");
        QTest::newRow("401 ends the connection") << 401 << K::Unauthorized << 1;
        QTest::newRow("403 fails only the command") << 403 << K::Connecting << 0;
        QTest::newRow("500") << 500 << K::Connecting << 0;
        QTest::newRow("lost on the way") << 0 << K::Connecting << 0;
    }

    void aFailedCallRollsBackAndOnlyARefusedTokenEndsTheConnection()
    {
        QFETCH(int, httpStatus);
        QFETCH(K, connection);
        const HAClientError error = callError(httpStatus);
        QFETCH(int, sessionResets);

        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.setBrightness(u"light.sala"_s, 80);
        c.fx.scheduler.advance(CommandCoordinator::debounceDelay);
        QCOMPARE(s.device(u"light.sala"_s)->brightnessPct, 80.0);
        QVERIFY(c.fx.client->fail(Op::Service, error));

        const QString message = error.errorDescription();
        QCOMPARE(statusOf(s, u"light.sala"_s), u"failed: "_s + message);
        QCOMPARE(*s.device(u"light.sala"_s), *s.commands().confirmed().find(u"light.sala"_s));
        QCOMPARE(c.toastText(), message);
        QVERIFY(s.view()->toast()->isError);
        QCOMPARE(c.outcomes(u"light.sala"_s), (QStringList{u"requested"_s, u"unconfirmed"_s}));
        QCOMPARE(s.connectionStatus().kind(), connection);
        QCOMPARE(c.fx.client->sessionResets(), sessionResets);
        c.fx.scheduler.advance(10s);
        QCOMPARE(c.fx.client->callCount(Op::Service), 1);
    }

    // Only a device edited ahead of the server keeps a second copy, its
    // last reported state; a live state moves that state on, for the edited
    // device (which goes on showing the edit while its command is
    // outstanding) and for any other, and a rollback restores the newest one.
    void aRollbackRestoresTheNewestReportedState_data()
    {
        QTest::addColumn<QString>("reported"); // the device a live state arrives for, if any
        QTest::newRow("no live state") << QString();
        QTest::newRow("the edited device") << u"light.sala"_s;
        QTest::newRow("another device") << u"light.quarto"_s;
    }

    void aRollbackRestoresTheNewestReportedState()
    {
        QFETCH(QString, reported);
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        const ConfirmedDevices &confirmed = s.commands().confirmed();
        QVERIFY(confirmed.copies().isEmpty());
        HADeviceItem expected = *s.device(u"light.sala"_s);

        s.setBrightness(u"light.sala"_s, 80);
        c.fx.scheduler.advance(CommandCoordinator::debounceDelay);
        QCOMPARE(s.device(u"light.sala"_s)->brightnessPct, 80.0);
        QCOMPARE(confirmed.copies().keys(), QStringList{u"light.sala"_s});
        QCOMPARE(*confirmed.find(u"light.sala"_s), expected);
        QCOMPARE(*confirmed.find(u"light.quarto"_s), *s.device(u"light.quarto"_s));

        if (!reported.isEmpty()) {
            c.report(reported, {{u"state"_s, u"on"_s}, {u"brightness"_s, 51}});
            QCOMPARE(confirmed.find(reported)->brightnessPct, 20.0);
            if (reported == u"light.sala"_s) {
                QCOMPARE(s.device(reported)->brightnessPct, 80.0);
                expected = *confirmed.find(reported);
                QCOMPARE(confirmed.copies().keys(), QStringList{u"light.sala"_s});
            } else {
                QCOMPARE(*confirmed.find(reported), *s.device(reported));
                QCOMPARE(s.device(reported)->brightnessPct, 20.0);
                QCOMPARE(confirmed.copies().keys(), QStringList{u"light.sala"_s});
                QCOMPARE(*confirmed.find(u"light.sala"_s), expected);
            }
        }
        QCOMPARE(statusOf(s, u"light.sala"_s), u"sending"_s);
        QVERIFY(c.fx.client->fail(Op::Service, HAAPIError::http(500)));

        QCOMPARE(*s.device(u"light.sala"_s), expected);
        QVERIFY(confirmed.copies().isEmpty());
        if (reported == u"light.quarto"_s)
            QCOMPARE(s.device(reported)->brightnessPct, 20.0);
    }

    // An edit ahead of the server writes the device's own copy of a light's
    // or climate's extras: the reported copy kept for the rollback still
    // holds the old ones, and a failed call brings them back.
    void aRollbackRestoresTheExtrasOfALightOrClimate_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("intent");
        QTest::newRow("a light's white temperature") << u"light.sala"_s << u"kelvin"_s;
        QTest::newRow("a light's effect") << u"light.sala"_s << u"effect"_s;
        QTest::newRow("a climate's set point") << u"climate.sala"_s << u"temperature"_s;
        QTest::newRow("a climate's mode") << u"climate.sala"_s << u"mode"_s;
        QTest::newRow("a climate's fan") << u"climate.sala"_s << u"fan"_s;
    }

    void aRollbackRestoresTheExtrasOfALightOrClimate()
    {
        QFETCH(QString, id);
        QFETCH(QString, intent);
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        const HADeviceItem before = *s.device(id);
        if (id.startsWith(u"light"_s))
            QCOMPARE(before.lightExtras->colorTempKelvin, std::optional<qint64>(3000));
        else
            QCOMPARE(before.climate->targetTemperature, std::optional<double>(21.0));

        if (intent == u"kelvin"_s)
            s.setColorTemperature(id, 4000);
        else if (intent == u"effect"_s)
            s.setEffect(id, u"Candle"_s);
        else if (intent == u"temperature"_s)
            s.setClimateTemperature(id, 23.5);
        else if (intent == u"mode"_s)
            s.setClimateMode(id, u"cool"_s);
        else
            s.setClimateFan(id, u"high"_s);
        c.fx.scheduler.advance(CommandCoordinator::debounceDelay);

        const HADeviceItem edited = *s.device(id);
        QVERIFY(edited.lightExtras != before.lightExtras || edited.climate != before.climate);
        QCOMPARE(*s.commands().confirmed().find(id), before);
        QCOMPARE(statusOf(s, id), u"sending"_s);
        QVERIFY(c.fx.client->fail(Op::Service, HAAPIError::http(500)));

        QCOMPARE(*s.device(id), before);
        QCOMPARE(s.device(id)->lightExtras->activeEffect, before.lightExtras->activeEffect);
        QCOMPARE(s.device(id)->climate->targetTemperature, before.climate->targetTemperature);
    }

    // A snapshot older than the edited device's last reported state keeps
    // that state as the reported one, not the snapshot's nor the edit,
    // whether it was prepared on a worker against the published list or
    // finished on the main thread; the device goes on showing the edit over
    // it while its command is outstanding, and a rollback restores it.
    void aSnapshotOlderThanTheReportedStateOfAnEditedDeviceKeepsThatState_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("prepared against the published list") << false;
        QTest::newRow("as the connection stands") << true;
    }

    void aSnapshotOlderThanTheReportedStateOfAnEditedDeviceKeepsThatState()
    {
        QFETCH(bool, silent);
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        c.report(u"light.sala"_s, {{u"state"_s, u"on"_s}, {u"brightness"_s, 51}});
        const HADeviceItem reported = *s.device(u"light.sala"_s);
        s.setBrightness(u"light.sala"_s, 80);
        QCOMPARE(s.device(u"light.sala"_s)->brightnessPct, 80.0);

        s.connectToHomeAssistant(silent);
        c.fx.completeSync(CommandHome::states(), CommandHome::areas()); // as of before the live state

        HADeviceItem edited = reported;
        edited.brightnessPct = 80;
        QCOMPARE(*s.device(u"light.sala"_s), edited);
        QCOMPARE(*s.commands().confirmed().find(u"light.sala"_s), reported);
        QCOMPARE(s.commands().confirmed().copies().keys(), QStringList{u"light.sala"_s});

        c.fx.scheduler.advance(CommandCoordinator::debounceDelay);
        QVERIFY(c.fx.client->fail(Op::Service, HAAPIError::http(500)));
        QCOMPARE(*s.device(u"light.sala"_s), reported);
        QVERIFY(s.commands().confirmed().copies().isEmpty());
    }

    void afterAccessIsRefusedIntentsAreRefusedBeforeTheQueue()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.clientDidFailAuthentication();
        QCOMPARE(s.connectionStatus().kind(), K::Unauthorized);

        s.toggleDevice(u"switch.cafeteira"_s);
        QVERIFY(!s.device(u"switch.cafeteira"_s)->isOn); // undone at once
        QVERIFY(!s.commandStatuses().contains(u"switch.cafeteira"_s));
        QCOMPARE(c.toastText(), describe(HAAPIError::Kind::Unauthorized));
        c.fx.scheduler.advance(1s);
        QCOMPARE(c.fx.client->callCount(Op::Service), 0);
        QVERIFY(c.outcomes(u"switch.cafeteira"_s).isEmpty());
    }

    void refusedAccessWhileACallTravelsFailsItOnceAndDropsTheQueue()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"light.quarto"_s);
        c.fx.runDue(); // on its way
        s.toggleDevice(u"switch.cafeteira"_s); // queued behind it

        s.clientDidFailAuthentication();
        c.fx.scheduler.advance(10s);

        const QString refused = u"failed: "_s + describe(HAAPIError::Kind::Unauthorized);
        QCOMPARE(statusOf(s, u"light.quarto"_s), refused);
        QCOMPARE(statusOf(s, u"switch.cafeteira"_s), refused);
        QVERIFY(!s.device(u"light.quarto"_s)->isOn);
        QVERIFY(!s.device(u"switch.cafeteira"_s)->isOn);
        // The call that had left ends in the history; the queued one never ran.
        QCOMPARE(c.outcomes(u"light.quarto"_s), (QStringList{u"requested"_s, u"unconfirmed"_s}));
        QVERIFY(c.outcomes(u"switch.cafeteira"_s).isEmpty());
        QCOMPARE(c.fx.client->callCount(Op::Service), 1);
    }

    void aCommandSupersededInTheQueueLeavesNoTrace()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"switch.cafeteira"_s);
        c.fx.runDue(); // executing
        s.setEffect(u"light.sala"_s, u"Rainbow"_s);
        s.setEffect(u"light.sala"_s, u"Candle"_s);

        QVERIFY(c.fx.client->answerService());
        c.fx.runDue();

        QCOMPARE(c.fx.client->callCount(Op::Service), 2);
        QCOMPARE(c.fx.client->lastCall(Op::Service).payload.value(u"effect"_s).toString(), u"Candle"_s);
        QCOMPARE(c.outcomes(u"light.sala"_s), QStringList{u"requested"_s});
    }

    void aCommandInFlightWhenANewerOneArrivesRecordsItsAcceptanceAndStops()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"light.quarto"_s);
        c.fx.runDue();
        s.toggleDevice(u"light.quarto"_s); // off again, while "on" travels

        QVERIFY(c.fx.client->answerService());
        QCOMPARE(c.outcomes(u"light.quarto"_s), (QStringList{u"requested"_s, u"accepted"_s}));
        QCOMPARE(statusOf(s, u"light.quarto"_s), u"sending"_s);

        c.fx.runDue();
        QCOMPARE(c.fx.client->lastCall(Op::Service).service, u"turn_off"_s);
        QVERIFY(c.fx.client->answerService());
        // The snapshot's "off" already matches: confirmed at once.
        QVERIFY(!s.commandStatuses().contains(u"light.quarto"_s));
        QCOMPARE(c.outcomes(u"light.quarto"_s),
                 (QStringList{u"requested"_s, u"accepted"_s, u"requested"_s, u"accepted"_s, u"confirmed"_s}));
    }

    void scenesAndScriptsAreDoneOnceAccepted_data()
    {
        QTest::addColumn<QString>("entityId");
        QTest::newRow("scene") << u"scene.cinema"_s;
        QTest::newRow("script") << u"script.bom_dia"_s;
    }

    void scenesAndScriptsAreDoneOnceAccepted()
    {
        QFETCH(QString, entityId);
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        if (entityId.startsWith(u"scene."_s))
            s.activateScene(entityId);
        else
            s.toggleDevice(entityId);
        QCOMPARE(statusOf(s, entityId), u"sending"_s);
        c.fx.runDue();
        QVERIFY(c.fx.client->answerService());

        QVERIFY(!s.commandStatuses().contains(entityId));
        QCOMPARE(c.outcomes(entityId), (QStringList{u"requested"_s, u"accepted"_s}));
        if (entityId.startsWith(u"scene."_s)) {
            QCOMPARE(activeSceneIdOf(s.scenes()), std::optional<QString>(entityId));
            QVERIFY(s.scenes().first().isActive);
            QCOMPARE(c.history.entries().first().entityName, entityId); // a scene has no device
        }
        c.fx.scheduler.advance(10s);
        QCOMPARE(c.fx.client->callCount(Op::States), 1);
    }

    // The server's clock runs two minutes behind the desktop's here. Which
    // scene ran last is the server's to say: a run accepted from here shows
    // at once, and a later run from elsewhere takes over when reported.
    void onlyTheServersTimesDecideWhichSceneRanLast()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        const auto sceneReport = [&](const QString &id, const QString &time) {
            s.clientDidReceiveStateUpdate(QJsonObject{{u"entity_id"_s, id},
                                                      {u"state"_s, time},
                                                      {u"last_updated"_s, time},
                                                      {u"attributes"_s, QJsonObject{{u"friendly_name"_s, id}}}});
            c.fx.scheduler.advance(35ms);
        };
        const auto cinemaTime = [&] {
            for (const HASceneItem &scene : s.scenes()) {
                if (scene.id == u"scene.cinema"_s)
                    return scene.lastActivated;
            }
            return std::optional<HATimestamp>();
        };
        const auto activeIs = [&](const QString &id) {
            QCOMPARE(activeSceneIdOf(s.scenes()), std::optional<QString>(id));
            for (const HASceneItem &scene : s.scenes())
                QCOMPARE(scene.isActive, scene.id == id);
        };
        sceneReport(u"scene.jantar"_s, u"2026-01-01T10:00:00+00:00"_s);
        activeIs(u"scene.jantar"_s);

        s.activateScene(u"scene.cinema"_s);
        c.fx.runDue();
        QVERIFY(c.fx.client->answerService());
        activeIs(u"scene.cinema"_s);
        QCOMPARE(cinemaTime(), HATimestamp::parse(u"2026-01-01T09:00:00+00:00"_s));

        // An older run reported meanwhile leaves the accepted one shown.
        sceneReport(u"scene.jantar"_s, u"2026-01-01T10:30:00+00:00"_s);
        activeIs(u"scene.cinema"_s);

        sceneReport(u"scene.cinema"_s, u"2026-01-01T11:58:00+00:00"_s);
        activeIs(u"scene.cinema"_s);
        QCOMPARE(cinemaTime(), HATimestamp::parse(u"2026-01-01T11:58:00+00:00"_s));

        // Run from elsewhere a minute later, still before the desktop's noon.
        sceneReport(u"scene.jantar"_s, u"2026-01-01T11:59:00+00:00"_s);
        activeIs(u"scene.jantar"_s);
    }

    void aRetryAsksThenSendsTheSameCallAgain()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.setBrightness(u"light.quarto"_s, 40);
        c.fx.scheduler.advance(CommandCoordinator::debounceDelay);
        QVERIFY(c.fx.client->fail(Op::Service, HAAPIError::http(502)));
        const CommandCoordinator::Command failed = *s.commands().lastCommand(u"light.quarto"_s);

        s.retryCommand(u"light.quarto"_s);
        QVERIFY(s.view()->pendingConfirmation());
        QCOMPARE(s.view()->pendingConfirmation()->title, u"Send again?"_s);
        QCOMPARE(s.view()->pendingConfirmation()->message,
                 u"The previous command may have executed. Check the device before continuing."_s);
        QCOMPARE(s.view()->pendingConfirmation()->confirmTitle, u"Send"_s);
        QCOMPARE(c.fx.client->callCount(Op::Service), 1);

        s.view()->answerConfirmation(true);
        // No edit of its own: the device shows its state until confirmed.
        QVERIFY(!s.device(u"light.quarto"_s)->isOn);
        QCOMPARE(statusOf(s, u"light.quarto"_s), u"sending"_s);
        c.fx.runDue(); // not debounced
        QCOMPARE(c.fx.client->callCount(Op::Service), 2);
        const CommandCoordinator::Command resent = *s.commands().lastCommand(u"light.quarto"_s);
        QVERIFY(resent.id != failed.id);
        QCOMPARE(resent.domain, failed.domain);
        QCOMPARE(resent.service, failed.service);
        QCOMPARE(CommandHome::describe(resent.payload), CommandHome::describe(failed.payload));
        QVERIFY(!resent.authenticated);
    }

    void aRetryOfALockOrCoverOnlyPointsToItsControl()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"cover.persiana"_s);
        c.fx.runDue();
        QVERIFY(c.fx.client->fail(Op::Service, HAAPIError::http(500)));

        s.retryCommand(u"cover.persiana"_s);
        s.view()->answerConfirmation(true);
        c.fx.scheduler.advance(1s);

        QCOMPARE(c.toastText(), u"Use the device control to authorize a new action."_s);
        QVERIFY(!s.view()->toast()->isError);
        QCOMPARE(c.fx.client->callCount(Op::Service), 1);
    }

    void aRetryConfirmedAfterNewSettingsDoesNothing()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"switch.cafeteira"_s);
        c.fx.runDue();
        QVERIFY(c.fx.client->fail(Op::Service, HAAPIError::http(500)));
        s.retryCommand(u"switch.cafeteira"_s);
        const ConfirmationRequest request = *s.view()->pendingConfirmation();
        QVERIFY(s.saveSettingsAndConnect(u"http://casa.local:8123"_s, u"outro"_s));
        c.fx.completeSync(CommandHome::states(), CommandHome::areas());

        request.action();
        c.fx.scheduler.advance(1s);
        QCOMPARE(c.fx.client->callCount(Op::Service), 1);
        QVERIFY(s.commandStatuses().isEmpty());
        // Nothing is left to retry in the new session.
        s.retryCommand(u"switch.cafeteira"_s);
        QVERIFY(!s.view()->pendingConfirmation());
    }

    void savingSettingsWhileTheWatchdogWaitsEndsIt()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"light.quarto"_s);
        c.fx.runDue();
        QVERIFY(c.fx.client->answerService());
        QVERIFY(s.saveSettingsAndConnect(u"http://casa.local:8123"_s, u"outro"_s));
        c.fx.runDue();
        QCOMPARE(c.fx.client->callCount(Op::States), 2); // the new session's sync

        c.fx.scheduler.advance(10s);
        QCOMPARE(c.fx.client->callCount(Op::States), 2);
        QVERIFY(!s.view()->toast());
        QVERIFY(s.commandStatuses().isEmpty());
    }

    void aClimateTargetIsConfirmedByTheValueTheServerReports_data()
    {
        QTest::addColumn<QString>("entityId");
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("reported");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("10.13 at step 0.1 is confirmed by 10.1") << u"climate.escritorio"_s << 10.13 << 10.1 << true;
        QTest::newRow("10.3 at step 0.1 is confirmed by 10.3") << u"climate.escritorio"_s << 10.3 << 10.3 << true;
        QTest::newRow("21.5 is not confirmed by 21.4") << u"climate.sala"_s << 21.5 << 21.4 << false;
    }

    void aClimateTargetIsConfirmedByTheValueTheServerReports()
    {
        QFETCH(QString, entityId);
        QFETCH(double, asked);
        QFETCH(double, reported);
        QFETCH(bool, confirmed);

        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.setClimateTemperature(entityId, asked);
        c.fx.scheduler.advance(CommandCoordinator::debounceDelay);
        QVERIFY(c.fx.client->answerService());
        c.report(entityId, {{u"temperature"_s, reported}});

        QCOMPARE(!s.commandStatuses().contains(entityId), confirmed);
        QCOMPARE(c.outcomes(entityId).last(), confirmed ? u"confirmed"_s : u"accepted"_s);
    }

    void aSliderDragSendsItsLastValueOnce()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        for (int value = 1; value <= 60; ++value) {
            s.setBrightness(u"light.quarto"_s, value);
            QCOMPARE(s.device(u"light.quarto"_s)->brightnessPct, double(value)); // the card follows
            c.fx.scheduler.advance(10ms);
        }
        c.fx.scheduler.advance(CommandCoordinator::debounceDelay);
        QCOMPARE(c.fx.client->callCount(Op::Service), 1);
        QCOMPARE(c.fx.client->lastCall(Op::Service).payload.value(u"brightness_pct"_s).toInt(), 60);
    }

    void theStoreReleasedWhileACallTravelsLeavesNothingBehind()
    {
        CommandFixture c;
        HomeAssistantStore &s = c.start();
        s.toggleDevice(u"light.quarto"_s);
        c.fx.runDue();
        s.setBrightness(u"light.sala"_s, 10); // pending in the debounce
        c.fx.store.reset();
        c.fx.client = nullptr; // went with the store
        c.fx.scheduler.advance(10s);
        QCOMPARE(c.outcomes(u"light.quarto"_s), QStringList{u"requested"_s});
    }
};

QTEST_GUILESS_MAIN(StoreCommandsTest)
#include "tst_storecommands.moc"
