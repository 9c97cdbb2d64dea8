// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command road end to end: the store on the real client against the fake
// Home Assistant server on 127.0.0.1, its history in the default file of a
// throw-away home. A toggle and a dim each reach the server once and are
// confirmed by its state_changed events; a call the server refuses is rolled
// back; a socket lost between a call and its confirmation never leads to a
// second call.

#include "CommandHome.h"
#include "FakeCredentialStorage.h"
#include "FakeHomeAssistant.h"
#include "PatientClientTimings.h"
#include "TempHome.h"
#include "connection/client/HAAPIError.h"
#include "connection/client/HomeAssistantClient.h"
#include "connection/storage/InMemoryPreferenceStore.h"
#include "model/L10n.h"
#include "store/EventLoopScheduler.h"
#include "store/HomeAssistantStore.h"
#include "store/audit/AuditLogger.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kLight = u"light.kitchen_ceiling"_s;
const QByteArray kTurnOn = "/api/services/light/turn_on";

QString nowStamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// What a light does on the server: on or off, with "brightness" 0...255 from
// "brightness_pct".
QJsonObject lightAfter(QJsonObject state, const QString &service, const QJsonObject &payload)
{
    state.insert(u"state"_s, service == u"turn_off"_s ? u"off"_s : u"on"_s);
    QJsonObject attributes = state.value(u"attributes"_s).toObject();
    if (payload.contains(u"brightness_pct"_s))
        attributes.insert(u"brightness"_s, qRound(payload.value(u"brightness_pct"_s).toDouble() * 255.0 / 100.0));
    else if (service == u"turn_on"_s && attributes.value(u"brightness"_s).isNull())
        attributes.insert(u"brightness"_s, 255);
    state.insert(u"attributes"_s, attributes);
    state.insert(u"last_updated"_s, nowStamp());
    return state;
}

// The server, the store on the real client, and the store's history in
// ~/.config/moxel of a throw-away home.
struct EndToEnd {
    TempHome home;
    FakeHomeAssistant server;
    EventLoopScheduler scheduler;
    InMemoryPreferenceStore defaults;
    FakeCredentialStorage credentials{&scheduler};
    std::unique_ptr<AuditLogger> history;
    std::unique_ptr<HomeAssistantStore> store;

    bool start()
    {
        if (!home.isValid() || !server.listen())
            return false;
        server.setServiceEffect([this](const QString &, const QString &service, const QJsonObject &payload) {
            const std::optional<QJsonObject> current = server.state(payload.value(u"entity_id"_s).toString());
            return current ? QList<QJsonObject>{lightAfter(*current, service, payload)} : QList<QJsonObject>{};
        });
        history = std::make_unique<AuditLogger>(); // the default file
        credentials.stored.serverURL = server.baseURL();
        credentials.stored.token = server.token();
        HomeAssistantStore::Services services{new HomeAssistantClient(patientClientTimings()), &defaults, &credentials,
                                              &scheduler, nullptr};
        services.audit = history.get();
        store = std::make_unique<HomeAssistantStore>(services, true);
        return QTest::qWaitFor(
            [this] {
                return store->connectionStatus().kind() == HAConnectionStatus::Kind::Connected &&
                       server.isSubscribed() && store->device(kLight);
            },
            TestWait::ms());
    }
    [[nodiscard]] QStringList outcomes() const { return CommandHome::outcomes(*history, kLight); }
    [[nodiscard]] bool idle() const { return !store->commandStatuses().contains(kLight); }
};

} // namespace

class StoreCommandsEndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void aToggleAndADimReachTheServerOnceEachAndAreConfirmed()
    {
        EndToEnd e;
        QVERIFY(e.start());
        QVERIFY(!e.store->device(kLight)->isOn);

        e.store->toggleDevice(kLight);
        QVERIFY(e.store->device(kLight)->isOn);
        QTRY_VERIFY(e.idle());
        QCOMPARE(e.outcomes(), (QStringList{u"requested"_s, u"accepted"_s, u"confirmed"_s}));
        QCOMPARE(e.server.requestCount(kTurnOn), 1);

        e.store->setBrightness(kLight, 40);
        QTRY_VERIFY(e.idle());
        QCOMPARE(e.outcomes(), (QStringList{u"requested"_s, u"accepted"_s, u"confirmed"_s, u"requested"_s,
                                            u"accepted"_s, u"confirmed"_s}));
        QCOMPARE(e.server.requestCount(kTurnOn), 2);
        const QJsonObject body = e.server.requests().last().jsonObject();
        QCOMPARE(body, (QJsonObject{{u"entity_id"_s, kLight}, {u"brightness_pct"_s, 40}}));
        QVERIFY(std::abs(e.store->device(kLight)->brightnessPct - 40) <= 1);
        QVERIFY(!e.store->view()->toast());

        // Nothing more goes out once confirmed, and the history is on disk,
        // private to its owner.
        QTest::qWait(500);
        QCOMPARE(e.server.requestCount(kTurnOn), 2);
        QTRY_VERIFY(!e.history->isSaving());
        const QByteArray saved = TempHome::readFile(e.home.auditFile()).value_or(QByteArray());
        QCOMPARE(QJsonDocument::fromJson(saved).array().size(), 6);
        QVERIFY(saved.contains("\"outcome\":\"confirmed\""));
        QCOMPARE(TempHome::mode(e.home.auditFile()), 0600);
        QCOMPARE(TempHome::mode(e.home.moxelFolder()), 0700);
    }

    void aCallTheServerRefusesIsRolledBackWithAToast()
    {
        EndToEnd e;
        QVERIFY(e.start());
        e.server.setAnswer("POST", kTurnOn, FakeHomeAssistant::Answer::scripted(500, "{}"));

        e.store->toggleDevice(kLight);
        QVERIFY(e.store->device(kLight)->isOn);
        const QString message = HAAPIError::http(500).errorDescription();
        QTRY_COMPARE(e.store->commandStatuses().value(kLight).message(), message);
        QCOMPARE(e.store->commandStatuses().value(kLight).kind(), DeviceCommandStatus::Kind::Failed);
        QVERIFY(!e.store->device(kLight)->isOn);
        QVERIFY(e.store->view()->toast());
        QCOMPARE(e.store->view()->toast()->text, message);
        QVERIFY(e.store->view()->toast()->isError);
        QCOMPARE(e.outcomes(), (QStringList{u"requested"_s, u"unconfirmed"_s}));
        QCOMPARE(e.server.requestCount(kTurnOn), 1);
    }

    void aSocketLostBetweenTheCallAndItsConfirmationNeverSendsTwice_data()
    {
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("last");
        QTest::newRow("the server switched the light") << true << u"confirmed"_s;
        QTest::newRow("the server did not") << false << u"unconfirmed"_s;
    }

    void aSocketLostBetweenTheCallAndItsConfirmationNeverSendsTwice()
    {
        QFETCH(bool, applied);
        QFETCH(QString, last);

        EndToEnd e;
        QVERIFY(e.start());
        // The server takes the call and drops the socket before announcing
        // anything; whether it switched the light shows only in its states.
        e.server.setServiceEffect([&e, applied](const QString &, const QString &service, const QJsonObject &payload) {
            if (applied) {
                QList<QJsonObject> states = e.server.states();
                for (QJsonObject &state : states) {
                    if (state.value(u"entity_id"_s).toString() == payload.value(u"entity_id"_s).toString())
                        state = lightAfter(state, service, payload);
                }
                e.server.setStates(states);
            }
            e.server.abortSocket();
            return QList<QJsonObject>{};
        });

        e.store->toggleDevice(kLight);
        QTRY_VERIFY(e.idle() || e.store->commandStatuses().value(kLight).kind() == DeviceCommandStatus::Kind::Failed);
        QCOMPARE(e.outcomes(), (QStringList{u"requested"_s, u"accepted"_s, last}));
        QCOMPARE(e.store->device(kLight)->isOn, applied);
        if (applied) {
            QVERIFY(!e.store->view()->toast());
        } else {
            QCOMPARE(e.store->view()->toast()->text, HAAPIError(HAAPIError::Kind::Uncertain).errorDescription());
            QCOMPARE(e.store->commandStatuses().value(kLight).message(),
                     HAAPIError(HAAPIError::Kind::Uncertain).errorDescription());
        }

        // The store reconnects on its own; the call is not made again.
        QTRY_COMPARE(e.store->connectionStatus().kind(), HAConnectionStatus::Kind::Connected);
        QTest::qWait(500);
        QCOMPARE(e.server.requestCount(kTurnOn), 1);
    }
};

QTEST_GUILESS_MAIN(StoreCommandsEndToEndTest)
#include "tst_storecommandsendtoend.moc"
