// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Ids.h"
#include "StoreFixture.h"
#include "TestData.h"
#include "model/L10n.h"
#include "store/models/DeviceListModel.h"
#include "store/models/RoomListModel.h"
#include "store/models/SceneListModel.h"

#include <QJsonDocument>

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Op = FakeHomeAssistantAPI::Operation;
using Kind = HAConnectionStatus::Kind;

namespace {

const QString kHost = u"ha.test"_s;

// The order matters to the tests that build a later snapshot: they replace index 1, which must
// stay switch.cafe. The light starts on and the switch off, so an update that turns the switch on
// is easy to tell from the first sync.
QJsonArray someStates()
{
    return {StoreFixture::state(u"light.sala"_s, u"on"_s, {{u"friendly_name"_s, u"Sala"_s}}),
            StoreFixture::state(u"switch.cafe"_s, u"off"_s, {{u"friendly_name"_s, u"Café"_s}})};
}

// Text that does not parse, or whose top level is not an array, gives an empty array here and no
// error. A test that relies on a sample therefore has to check that it led to enough rooms and
// devices.
QJsonArray sampleArray(const QString &name)
{
    return QJsonDocument::fromJson(TestData::readSample(name)).array();
}

// Every change a list model announces, counted by kind.
class ModelChanges
{
public:
    // The spies connect here, so counting starts at construction. Build this after the setup sync,
    // or the rows that the first fill brings are counted as changes too.
    explicit ModelChanges(QAbstractItemModel *model)
        : m_reset(model, &QAbstractItemModel::modelReset), m_inserted(model, &QAbstractItemModel::rowsInserted),
          m_removed(model, &QAbstractItemModel::rowsRemoved), m_moved(model, &QAbstractItemModel::rowsMoved),
          m_layout(model, &QAbstractItemModel::layoutChanged), m_changed(model, &QAbstractItemModel::dataChanged)
    { }
    [[nodiscard]] int resets() const { return int(m_reset.count()); }
    // A reset and dataChanged are both left out, so this covers rows that came, went or moved. A
    // row that only shows a new name raises any() but not this.
    [[nodiscard]] int structural() const
    {
        return int(m_inserted.count() + m_removed.count() + m_moved.count() + m_layout.count());
    }
    [[nodiscard]] int any() const { return resets() + structural() + int(m_changed.count()); }
    [[nodiscard]] QString text() const
    {
        return u"reset %1 inserted %2 removed %3 moved %4 layout %5 changed %6"_s.arg(m_reset.count())
            .arg(m_inserted.count())
            .arg(m_removed.count())
            .arg(m_moved.count())
            .arg(m_layout.count())
            .arg(m_changed.count());
    }

private:
    QSignalSpy m_reset, m_inserted, m_removed, m_moved, m_layout, m_changed;
};

using AreaEdit = std::function<void(QJsonArray &)>;

} // namespace

// QTest::addColumn and QFETCH carry values through the meta-type system, so a std::function needs
// this declaration before it can be a column. The macro specialises a template in the global
// namespace and so has to stand outside the unnamed one.
Q_DECLARE_METATYPE(AreaEdit)

class StoreConnectionTest : public QObject
{
    Q_OBJECT

private:
    // A store with a token for kHost, its first sync waiting.
    static void startConnecting(StoreFixture &fx, const QString &token = u"token"_s)
    {
        // The credentials have to be in place before start(), because that is when the store takes
        // them up. With a usable token the call returns with the states, areas and unit requests
        // all unanswered, and the test decides how and in what order each one ends.
        fx.credentials.stored.serverURL = u"http://ha.test:8123"_s;
        fx.credentials.stored.token = token;
        fx.start();
    }

private Q_SLOTS:
    // The language is fixed once, before the first test, so that texts the store produces do not
    // depend on the locale of the machine running the tests.
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void aConnectionSyncsThenOpensTheSocket()
    {
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &store = *fx.store;
        QCOMPARE(store.connectionStatus(), HAConnectionStatus::connecting());
        QVERIFY(store.isLoading());
        // All three requests are out at the same time and none waits for another. This is what
        // lets the tests answer them in any order.
        QCOMPARE(fx.client->waiting(Op::States), 1);
        QCOMPARE(fx.client->waiting(Op::Areas), 1);
        QCOMPARE(fx.client->waiting(Op::TemperatureUnit), 1);
        QCOMPARE(fx.client->lastCall(Op::States).baseURL, u"http://ha.test:8123"_s);

        fx.client->answerSync(someStates(), {StoreFixture::area(u"sala"_s, u"Sala"_s, {u"light.sala"_s})}, u"°F"_s);
        QVERIFY2(store.devices().isEmpty(), "mapping runs on a later turn, off the caller's stack");
        fx.runDue();

        // The server sent the light first and the switch second, so this order also shows that the
        // list does not simply keep the order of the answer.
        QCOMPARE(idsOf(store.devices()), (QStringList{u"switch.cafe"_s, u"light.sala"_s})); // the mapper's order
        // The area names only light.sala, so switch.cafe belongs to no area and brings in the
        // __unassigned__ room. The favourites room comes first, even with no sync done.
        QCOMPARE(idsOf(store.rooms()), (QStringList{u"__favorites__"_s, u"sala"_s, u"__unassigned__"_s}));
        QVERIFY(!store.isLoading());
        QVERIFY(store.lastSyncAt().has_value());
        // The socket is opened by a sync that has been applied, not by the connect itself. Other
        // tests use this count to tell whether a stale or failed sync got through.
        QCOMPARE(fx.client->socketConnects(), 1);
        QCOMPARE(fx.client->socketToken(), u"token"_s);
        QCOMPARE(store.connectionStatus(), HAConnectionStatus::connecting()); // until the socket authenticates

        // The server's unit stays for a thermostat without its own that a
        // live update brings.
        store.clientDidReceiveStateUpdate(StoreFixture::state(u"climate.sala"_s, u"heat"_s));
        // A live update is buffered and applied by a timer, so the device does not exist until the
        // fake clock has moved. Advancing 35 ms is enough for that flush to run.
        fx.scheduler.advance(35ms);
        // The lookup may come back empty, and this check ends the test before the next line
        // dereferences the result.
        QVERIFY(store.device(u"climate.sala"_s));
        QCOMPARE(store.device(u"climate.sala"_s)->climate->temperatureUnit, u"°F"_s);
    }

    // The areas are read as soon as they come, while the states travel;
    // whichever comes first, the devices land in the areas' rooms, and a
    // reading the next connection overtook is let go.
    void theAreasAreReadAsSoonAsTheyCome_data()
    {
        QTest::addColumn<bool>("areasFirst");
        QTest::addColumn<bool>("reconnectWhileReading");
        // reconnectWhileReading has an effect only together with areasFirst, since the new
        // connection is started inside that branch. A row with false and true would run exactly
        // like the second one.
        QTest::newRow("areas before the states") << true << false;
        QTest::newRow("areas after the states") << false << false;
        QTest::newRow("a new connection while the areas are read") << true << true;
    }

    void theAreasAreReadAsSoonAsTheyCome()
    {
        QFETCH(bool, areasFirst);
        QFETCH(bool, reconnectWhileReading);
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &store = *fx.store;
        QSignalSpy synced(&store, &HomeAssistantStore::lastSyncAtChanged);
        const QJsonArray sala{StoreFixture::area(u"sala"_s, u"Sala"_s, {u"light.sala"_s})};
        const QJsonArray cozinha{StoreFixture::area(u"cozinha"_s, u"Cozinha"_s, {u"light.sala"_s})};

        // The unit is answered first in every row, so only the order of areas and states differs
        // between them.
        fx.client->answerTemperatureUnit();
        if (areasFirst) {
            fx.client->answerAreas(sala);
            // The answer for sala has arrived but its reading is still queued, because nothing has
            // run the scheduler yet. The new connect therefore gets in before the reading
            // finishes. The new run then gets cozinha for the same light, so a leftover result of
            // the old run would show up as the wrong room.
            if (reconnectWhileReading) {
                // The old run's reading finishes after the new run began.
                store.connectToHomeAssistant();
                fx.runDue();
                // One waiting request means the new run asked for the areas itself instead of
                // taking over the answer the old run had received.
                QCOMPARE(fx.client->waiting(Op::Areas), 1);
                fx.client->answerTemperatureUnit();
                fx.client->answerAreas(cozinha);
            }
            fx.runDue();
            QVERIFY(store.devices().isEmpty()); // read, waiting for the states
            fx.client->answerStates(someStates());
        } else {
            fx.client->answerStates(someStates());
            fx.client->answerAreas(sala);
        }
        fx.runDue();

        // Even when two runs were started, only one may complete. A second signal would mean that
        // the overtaken run had been applied as well.
        QCOMPARE(synced.count(), 1);
        const std::optional<HADeviceItem> light = store.device(u"light.sala"_s);
        QVERIFY(light);
        QCOMPARE(light->room.id, reconnectWhileReading ? u"cozinha"_s : u"sala"_s);
        QCOMPARE(
            idsOf(store.rooms()),
            (QStringList{u"__favorites__"_s, reconnectWhileReading ? u"cozinha"_s : u"sala"_s, u"__unassigned__"_s}));
    }

    void statusTransitions_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("host");

        // The kind travels as an int, so the column needs no registered enum type. A row without a
        // host expects a status that carries none: the default is a null QString, which compares
        // equal to an empty one.
        const auto row = [](const char *name, const QString &event, Kind kind, const QString &host = {}) {
            QTest::newRow(name) << event << int(kind) << host;
        };
        row("a sync that succeeds waits for the socket", u"sync ok"_s, Kind::Connecting);
        row("states answered 401 give unauthorized", u"states 401"_s, Kind::Unauthorized);
        row("states answered 403 give forbidden", u"states 403"_s, Kind::Forbidden);
        row("states answered 500 give reconnecting", u"states 500"_s, Kind::Reconnecting, kHost);
        row("states that time out give reconnecting", u"states timeout"_s, Kind::Reconnecting, kHost);
        row("a failed unit fails the sync", u"unit fails"_s, Kind::Reconnecting, kHost);
        row("a unit answered 401 gives unauthorized", u"unit 401"_s, Kind::Unauthorized);
        row("failed areas do not fail the sync", u"areas fail"_s, Kind::Connecting);
        row("an authenticated socket gives connected", u"authenticate"_s, Kind::Connected, u"socket.host"_s);
        row("a refused socket gives unauthorized", u"socket refused"_s, Kind::Unauthorized);
        row("a drop with a token gives reconnecting", u"disconnect"_s, Kind::Reconnecting, kHost);
        // Without a token the store is in demo mode from the start. There is nothing to reconnect
        // to, so a drop must not move it to Reconnecting, and the host is still the one from the
        // stored address.
        row("a drop without a token changes nothing", u"disconnect without token"_s, Kind::DemoMode, kHost);
        row("saving with a token connects", u"save with token"_s, Kind::Connecting);
        row("saving without a token shows the new host in demo mode", u"save without token"_s, Kind::DemoMode,
            u"new.host"_s);
        row("saving a bad address changes nothing", u"save bad address"_s, Kind::Connecting);
        row("a save the keyring refuses changes nothing", u"save fails"_s, Kind::Connecting);
        row("a snapshot refresh answered 403 gives forbidden", u"refresh 403"_s, Kind::Forbidden);
        row("a snapshot refresh answered 500 changes nothing", u"refresh 500"_s, Kind::Connected, u"socket.host"_s);
    }

    void statusTransitions()
    {
        QFETCH(QString, event);
        QFETCH(int, expected);
        QFETCH(QString, host);

        StoreFixture fx;
        // This event needs a store that was started without a token, and that has to be settled
        // before start(). It is therefore handled here, while the other events share the normal
        // start and act on it further down.
        if (event == u"disconnect without token") {
            fx.credentials.stored.serverURL = u"http://ha.test:8123"_s;
            fx.start();
            fx.store->clientDidDisconnect();
        } else {
            startConnecting(fx);
        }
        HomeAssistantStore &store = *fx.store;
        // The spy must exist before the branches run, since a save reports its outcome through
        // this signal when the scheduler runs, not through the return value.
        QSignalSpy saved(&store, &HomeAssistantStore::connectionSettingsSaved);

        if (event == u"disconnect without token") {
            // done above
        } else if (event == u"sync ok") {
            fx.completeSync(someStates());
        } else if (event == u"states 401") {
            fx.client->fail(Op::States, HAAPIError::Kind::Unauthorized);
        } else if (event == u"states 403") {
            fx.client->fail(Op::States, HAAPIError::Kind::Forbidden);
        } else if (event == u"states 500") {
            fx.client->fail(Op::States, HAAPIError::http(500));
        } else if (event == u"states timeout") {
            fx.client->fail(Op::States, HAAPIError::Kind::Connection);
        } else if (event == u"unit fails") {
            // The areas and states still answer well after the unit has failed. The row thus shows
            // that good states do not rescue a sync whose unit is missing, unlike the failed areas
            // further down.
            fx.client->fail(Op::TemperatureUnit, HAAPIError::Kind::InvalidResponse);
            fx.client->answerAreas({});
            fx.client->answerStates(someStates());
        } else if (event == u"unit 401") {
            fx.client->fail(Op::TemperatureUnit, HAAPIError::Kind::Unauthorized);
            fx.client->answerAreas({});
            fx.client->answerStates(someStates());
        } else if (event == u"areas fail") {
            fx.client->answerTemperatureUnit();
            fx.client->fail(Op::Areas, HAAPIError::http(500));
            fx.client->answerStates(someStates());
            fx.runDue();
            // Connecting is also the status before the sync, so the status alone could not tell
            // success from nothing having happened. The opened socket shows that the sync went
            // through without its areas.
            QCOMPARE(fx.client->socketConnects(), 1);
        } else if (event == u"authenticate") {
            fx.completeSync(someStates());
            store.clientDidAuthenticate(u"socket.host"_s);
        } else if (event == u"socket refused") {
            fx.completeSync(someStates());
            store.clientDidFailAuthentication();
        } else if (event == u"disconnect") {
            fx.completeSync(someStates());
            store.clientDidDisconnect();
        } else if (event == u"save with token") {
            // The return value only says that the address was accepted and the save begun. Whether
            // the credentials were stored comes later, as the bool argument of
            // connectionSettingsSaved.
            QVERIFY(store.saveSettingsAndConnect(u"http://new.host:8123"_s, u"new"_s));
            fx.runDue();
            QCOMPARE(saved.count(), 1);
            QCOMPARE(saved.first().first().toBool(), true);
        } else if (event == u"save without token") {
            // The trailing slash is dropped from the address, and a token of two spaces counts as
            // no token. The save goes through, but it ends in demo mode with the new host instead
            // of a connection.
            QVERIFY(store.saveSettingsAndConnect(u"http://new.host:8123/"_s, u"  "_s));
            fx.runDue();
            QCOMPARE(store.serverURLString(), u"http://new.host:8123"_s);
        } else if (event == u"save bad address") {
            // A scheme such as ftp is refused on the spot, before anything is written. The old
            // address stays and the first sync goes on, which is why the expected status is still
            // Connecting.
            QVERIFY(!store.saveSettingsAndConnect(u"ftp://new.host"_s, u"new"_s));
            fx.runDue();
            QVERIFY(store.view()->toast() && store.view()->toast()->isError);
            QVERIFY(fx.credentials.saves().isEmpty());
            QCOMPARE(store.serverURLString(), u"http://ha.test:8123"_s);
        } else if (event == u"save fails") {
            // The address is fine, so the call returns true and the refusal only arrives with the
            // signal. The old token and the client session have to survive it, or a failed save
            // would break the connection that is under way.
            fx.credentials.saveError = u"Couldn't access the system keyring (7)."_s;
            QVERIFY(store.saveSettingsAndConnect(u"http://new.host:8123"_s, u"new"_s));
            fx.runDue();
            QCOMPARE(saved.count(), 1);
            QCOMPARE(saved.first().first().toBool(), false);
            QCOMPARE(store.view()->toast()->text, u"Couldn't access the system keyring (7)."_s);
            QCOMPARE(store.accessToken(), u"token"_s);
            QCOMPARE(fx.client->sessionResets(), 0);
        } else if (event == u"refresh 403" || event == u"refresh 500") {
            fx.completeSync(someStates());
            // Authentication queues a fresh read of the states, and running the scheduler sends
            // it. The sync's own request has been answered by then, so the one waiting request is
            // this refresh. A 403 takes the access away, while a 500 leaves the status to the
            // socket, which is still up.
            store.clientDidAuthenticate(u"socket.host"_s);
            fx.runDue();
            QCOMPARE(fx.client->waiting(Op::States), 1);
            if (event == u"refresh 403")
                fx.client->fail(Op::States, HAAPIError::Kind::Forbidden);
            else
                fx.client->fail(Op::States, HAAPIError::http(500));
        } else {
            QFAIL("unknown event");
        }
        // The branches mostly only queue work, so the outcome is settled here before the status is
        // compared.
        fx.runDue();

        QCOMPARE(int(store.connectionStatus().kind()), expected);
        QCOMPARE(store.connectionStatus().host(), host);
    }

    void aBlankTokenIsNoTokenAndAsksNothing()
    {
        StoreFixture fx;
        startConnecting(fx, u" \n\t"_s);
        // Construction takes a blank token as a token; the connection does not.
        QCOMPARE(store(fx).connectionStatus(), HAConnectionStatus::demoMode(kHost));
        // Space, newline and tab trim to nothing, so the store must behave as in demo mode and
        // send no request with an empty token.
        QCOMPARE(fx.client->waitingTotal(), 0);
        QVERIFY(!store(fx).hasCredentials());
    }

    void reconnectsBackOffAndAuthenticationResetsThem()
    {
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &s = *fx.store;

        QList<qint64> waits;
        for (int drop = 0; drop < 6; ++drop) {
            // Each attempt's sync fails; the next one comes after the back-off.
            fx.client->fail(Op::States, HAAPIError::Kind::Connection);
            // This runs only what is due now: the failure is handled and the next attempt is put
            // on the timer, but that attempt does not start yet.
            fx.runDue();
            QCOMPARE(s.connectionStatus(), HAConnectionStatus::reconnecting(kHost));
            waits << fx.scheduler.nextDueInMs();
            // Stopping one millisecond short pins the exact moment. For the first wait of 2000 ms,
            // nothing is asked at 1999 and one request is out at 2000.
            fx.scheduler.advance(std::chrono::milliseconds(waits.last() - 1));
            QCOMPARE(fx.client->waiting(Op::States), 0);
            fx.scheduler.advance(1ms);
            QCOMPARE(fx.client->waiting(Op::States), 1);
            QCOMPARE(s.connectionStatus(), HAConnectionStatus::reconnecting(kHost)); // a silent connect
        }
        // The wait doubles from 2 seconds up to 16. The next step would be 32 and is held at 30,
        // and it stays there.
        QCOMPARE(waits, (QList<qint64>{2000, 4000, 8000, 16000, 30000, 30000}));

        // Six failures came before, so a drop that did not start afresh would wait 30000 ms. The
        // 2000 ms at the end shows that a successful connection clears the count.
        fx.completeSync(someStates());
        s.clientDidAuthenticate(kHost);
        s.clientDidDisconnect();
        QCOMPARE(fx.scheduler.nextDueInMs(), 0); // the refresh after authentication
        // Two things are scheduled after the drop: the refresh, due at once, and the reconnect.
        // The refresh has to run first, because nextDueInMs reports only the nearest of them.
        fx.runDue();
        QCOMPARE(fx.scheduler.nextDueInMs(), 2000); // the back-off starts again
    }

    void reconnectDelayTable_data()
    {
        QTest::addColumn<qint64>("attempt");
        QTest::addColumn<int>("seconds");
        QTest::newRow("negative counts as the first") << qint64(-3) << 2;
        QTest::newRow("first") << qint64(0) << 2;
        QTest::newRow("second") << qint64(1) << 4;
        QTest::newRow("fourth") << qint64(3) << 16;
        QTest::newRow("fifth is capped") << qint64(4) << 30;
        // The delay is 2 seconds doubled once per attempt: attempt 3 gives 2 * 8 = 16, attempt 4
        // would give 32 and becomes 30. At 1000 the doubled value would no longer fit an int, so
        // the cap must hold without working it out.
        QTest::newRow("far later stays capped") << qint64(1000) << 30;
    }

    void reconnectDelayTable()
    {
        QFETCH(qint64, attempt);
        QFETCH(int, seconds);
        QCOMPARE(HomeAssistantStore::reconnectDelay(attempt), seconds);
    }

    void aSyncOvertakenByANewConnectChangesNothing()
    {
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &s = *fx.store;
        s.connectToHomeAssistant(false); // the first sync is cancelled
        fx.runDue();
        // The first sync's requests were cancelled; the second's wait.
        QCOMPARE(fx.client->waiting(Op::States), 1);
        // With the first sync cancelled, this failure reaches the second one. The status that
        // follows shows that errors of the current run still count after an earlier run was
        // dropped.
        fx.client->fail(Op::States, HAAPIError::Kind::Unauthorized);
        fx.runDue();
        QCOMPARE(s.connectionStatus(), HAConnectionStatus::unauthorized());
    }

    void aSyncStillMappingWhenSettingsAreSavedIsDropped()
    {
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &s = *fx.store;
        // The save is queued before the sync's answers, so when the scheduler runs it starts the
        // new session first. The mapping then finishes for a session that no longer exists.
        QVERIFY(s.saveSettingsAndConnect(u"http://other.host"_s, u"other"_s));
        fx.client->answerSync(someStates()); // mapped after the save has answered
        fx.runDue();
        QVERIFY(s.devices().isEmpty());
        QCOMPARE(idsOf(s.rooms()), QStringList{u"__favorites__"_s});
        // Applying the old sync would have opened a socket to the server just left, with the old
        // token.
        QCOMPARE(fx.client->socketConnects(), 0);
        QCOMPARE(s.serverURLString(), u"http://other.host"_s);
        QCOMPARE(fx.client->waiting(Op::States), 1); // the new session's sync
        QCOMPARE(fx.client->lastCall(Op::States).token, u"other"_s);
    }

    void aSyncStillMappingWhenANewConnectStartsIsDropped()
    {
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &s = *fx.store;
        fx.client->answerSync(someStates());
        // All answers are in and only the mapping is still queued when this connect begins, so
        // cancelling requests would not be enough: the finished mapping must also be recognised as
        // belonging to an older run.
        s.connectToHomeAssistant(true);
        fx.runDue();
        QVERIFY(s.devices().isEmpty());
        QVERIFY(s.isLoading());
        QCOMPARE(fx.client->socketConnects(), 0);
        QCOMPARE(fx.client->waiting(Op::States), 1);
        // Dropping the stale result must not disturb its successor, so the new run is completed
        // here and has to deliver both devices.
        fx.completeSync(someStates());
        QCOMPARE(s.devices().size(), 2);
    }

    void failedAreasKeepThePreviousRooms()
    {
        StoreFixture fx;
        fx.startSynced(someStates(), {StoreFixture::area(u"sala"_s, u"Sala"_s, {u"light.sala"_s})});
        HomeAssistantStore &s = *fx.store;
        QCOMPARE(idsOf(s.rooms()), (QStringList{u"__favorites__"_s, u"sala"_s, u"__unassigned__"_s}));

        s.connectToHomeAssistant(true);
        fx.runDue();
        fx.client->answerTemperatureUnit();
        // Failed areas are not the same as an empty list of areas. Taken as empty, they would drop
        // the sala room and move the light to __unassigned__ after a single failed request.
        fx.client->fail(Op::Areas, HAAPIError::Kind::Connection);
        fx.client->answerStates(someStates());
        fx.runDue();
        QCOMPARE(idsOf(s.rooms()), (QStringList{u"__favorites__"_s, u"sala"_s, u"__unassigned__"_s}));
        QCOMPARE(s.device(u"light.sala"_s)->room.id, u"sala"_s); // mapped with the previous map
    }

    void aReconnectToAnUnchangedHomeChangesNoModel()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        const QJsonArray states = sampleArray(u"states-real.json"_s);
        const QJsonArray areas = sampleArray(u"areas-real.json"_s);
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(states, areas);
        // The setup goes through authentication and its refresh as well, so that the state before
        // the spies are attached is the same as after the full reconnect further down.
        s.clientDidAuthenticate(kHost);
        fx.runDue();
        fx.client->answerStates(states);
        fx.runDue();
        // The checks below expect no change at all, which an empty home would meet without proving
        // anything. These sizes make sure there is something that could have changed.
        QVERIFY(s.rooms().size() > 3);
        QVERIFY(s.devices().size() > 50);

        const ModelChanges rooms(s.roomModel()), devices(s.deviceModel()), scenes(s.sceneModel());
        QSignalSpy roomsChanged(&s, &HomeAssistantStore::roomsChanged);
        // The whole reconnect: sync, socket, and the refresh after it.
        s.connectToHomeAssistant(true);
        fx.completeSync(states, areas);
        s.clientDidAuthenticate(kHost);
        fx.runDue();
        fx.client->answerStates(states);
        fx.runDue();
        // The refresh has been answered too, so no pending request could still bring a change
        // after the counts are read.
        QCOMPARE(fx.client->waiting(Op::States), 0);
        QVERIFY2(rooms.any() == 0, qPrintable(rooms.text()));
        QVERIFY2(devices.any() == 0, qPrintable(devices.text()));
        QVERIFY2(scenes.any() == 0, qPrintable(scenes.text()));
        QCOMPARE(roomsChanged.count(), 0);
    }

    void aChangedRoomListMovesRowsWithoutAReset_data()
    {
        // Each row carries a function that edits the area list in place. The edits reach up to
        // index 3, so the sample needs at least four areas.
        QTest::addColumn<AreaEdit>("edit");
        QTest::newRow("an area gone") << AreaEdit([](QJsonArray &areas) { areas.removeAt(2); });
        QTest::newRow("an area added") << AreaEdit(
            [](QJsonArray &areas) { areas.insert(1, StoreFixture::area(u"attic"_s, u"Attic"_s, {})); });
        QTest::newRow("two areas swapped") << AreaEdit([](QJsonArray &areas) {
            // The first area is copied out before index 0 is overwritten, or both places would end
            // up with the same area.
            const QJsonValue first = areas.at(0);
            areas.replace(0, areas.at(3));
            areas.replace(3, first);
        });
        QTest::newRow("the first area last, one gone, one new") << AreaEdit([](QJsonArray &areas) {
            // With areas A, B, C, D, this first gives B, C, D, A. Removing index 1 leaves B, D, A,
            // and the insert makes it B, D, attic, A: a move, a removal and an insertion in one
            // update.
            areas.append(areas.takeAt(0));
            areas.removeAt(1);
            areas.insert(2, StoreFixture::area(u"attic"_s, u"Attic"_s, {}));
        });
        QTest::newRow("renamed") << AreaEdit([](QJsonArray &areas) {
            // at() and toObject() give copies, so the renamed object has to be put back with
            // replace() to change the array.
            QJsonObject area = areas.at(1).toObject();
            area.insert(u"name"_s, u"Renamed"_s);
            areas.replace(1, area);
        });
    }

    void aChangedRoomListMovesRowsWithoutAReset()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QFETCH(AreaEdit, edit);
        const QJsonArray states = sampleArray(u"states-real.json"_s);
        const QJsonArray areas = sampleArray(u"areas-real.json"_s);
        QJsonArray changed = areas;
        edit(changed);
        // The room tabs the changed home has when it is met first.
        StoreFixture expected;
        // A second store meets the changed home with no history, and its rooms are the expected
        // result. Updating row by row must end exactly where a first fill would.
        const QList<HARoom> expectedRooms = expected.startSynced(states, changed).rooms();

        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(states, areas);
        // If an edit left the rooms as they were, the rest would pass without testing anything.
        QVERIFY(s.rooms() != expectedRooms);
        const ModelChanges rooms(s.roomModel()), devices(s.deviceModel()), scenes(s.sceneModel());
        s.connectToHomeAssistant(true);
        fx.completeSync(states, changed);
        QCOMPARE(s.rooms(), expectedRooms);
        // The store's own list was compared above. The model is checked separately, because wrong
        // row moves could leave it in another order than the list.
        QCOMPARE(idsOf(s.roomModel()->items()), idsOf(expectedRooms));
        QVERIFY2(rooms.resets() == 0, qPrintable(rooms.text()));
        // A rename may show up only as dataChanged, so any kind of announcement counts. Only a
        // reset is ruled out.
        QVERIFY2(rooms.any() > 0, qPrintable(rooms.text()));
        QVERIFY2(devices.resets() == 0, qPrintable(devices.text()));
        QVERIFY2(scenes.any() == 0, qPrintable(scenes.text()));
    }

    void aRefreshWithABlankPaddedTokenIsApplied()
    {
        // The token was stored with blanks around it; requests carry it
        // trimmed, and the refresh compares it trimmed.
        StoreFixture fx;
        startConnecting(fx, u"  token \n"_s);
        HomeAssistantStore &s = *fx.store;
        QCOMPARE(fx.client->lastCall(Op::States).token, u"token"_s);
        fx.completeSync(someStates());
        s.clientDidAuthenticate(kHost);
        fx.runDue();
        QJsonArray later = someStates();
        // Turning the switch from off to on is the visible sign that the refresh was applied.
        // Without it the second snapshot would look the same as the first.
        later[1] = StoreFixture::state(u"switch.cafe"_s, u"on"_s, {{u"friendly_name"_s, u"Café"_s}});
        fx.client->answerStates(later);
        fx.runDue();
        QVERIFY(s.device(u"switch.cafe"_s)->isOn);
    }

    void aRefreshAfterTheTokenChangedIsDropped()
    {
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &s = *fx.store;
        fx.completeSync(someStates());
        s.clientDidAuthenticate(kHost);
        fx.runDue();
        // The refresh was sent with the old token and is still unanswered. Once the token differs,
        // its answer belongs to another access and must not reach the devices, so the switch stays
        // off.
        s.setAccessToken(u"another"_s);
        QJsonArray later = someStates();
        later[1] = StoreFixture::state(u"switch.cafe"_s, u"on"_s);
        fx.client->answerStates(later);
        fx.runDue();
        QVERIFY(!s.device(u"switch.cafe"_s)->isOn);
    }

    void refusedAccessRollsBackAndFailsEveryCommand()
    {
        StoreFixture fx;
        fx.startSynced(someStates());
        HomeAssistantStore &s = *fx.store;
        // An optimistic edit with a command on its way, and an idle device.
        s.mutateDevice(u"switch.cafe"_s, [](HADeviceItem &device) { device.isOn = true; });
        s.commands().setStatus(u"switch.cafe"_s, DeviceCommandStatus::sending());
        // No device has this id. Its command must fail all the same, so the cleanup has to go
        // through the commands and not through the device list.
        s.commands().setStatus(u"scene.gone"_s, DeviceCommandStatus::awaitingConfirmation());
        ConfirmationRequest question;
        question.id = QUuid::createUuid();
        s.view()->setPendingConfirmation(question);

        s.clientDidFailAuthentication();

        QVERIFY(!s.device(u"switch.cafe"_s)->isOn);
        const QString message = HAAPIError(HAAPIError::Kind::Unauthorized).errorDescription();
        QCOMPARE(s.commandStatuses().value(u"switch.cafe"_s), DeviceCommandStatus::failed(message));
        QCOMPARE(s.commandStatuses().value(u"scene.gone"_s), DeviceCommandStatus::failed(message));
        QVERIFY(!s.commandStatuses().contains(u"light.sala"_s));
        QVERIFY(!s.view()->pendingConfirmation());
        QCOMPARE(fx.client->sessionResets(), 1);
        // The failure must also be visible through the model's role and not only in the store's
        // table, so the row is looked up and read the way a view would read it.
        QCOMPARE(s.deviceModel()
                     ->data(s.deviceModel()->index(s.deviceModel()->rowOfDevice(u"switch.cafe"_s)),
                            DeviceListModel::CommandStatusRole)
                     .value<DeviceCommandStatus>()
                     .label(),
                 message);

        // Nothing reconnects from here on its own.
        s.networkDidBecomeAvailable();
        // A minute is twice the longest back-off of 30 seconds, so a reconnect still on the timer
        // would have fired by now.
        fx.scheduler.advance(60s);
        QCOMPARE(s.connectionStatus(), HAConnectionStatus::unauthorized());
        QCOMPARE(fx.client->waitingTotal(), 0);
        // Waking is the exception: it tries again even after a refusal, since a token is still
        // there.
        s.resyncAfterWake();
        fx.runDue();
        QCOMPARE(fx.client->waiting(Op::States), 1);
    }

    void networkReturnReconnectsOnlyFromSomeStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("reconnects");
        QTest::newRow("reconnecting") << u"reconnecting"_s << true;
        // A sync already under way is started again when the network returns, because its requests
        // may have been sent over the connection that went away.
        QTest::newRow("connecting") << u"connecting"_s << true;
        QTest::newRow("connected") << u"connected"_s << false;
        QTest::newRow("unauthorized") << u"unauthorized"_s << false;
        QTest::newRow("forbidden") << u"forbidden"_s << false;
    }

    void networkReturnReconnectsOnlyFromSomeStates()
    {
        QFETCH(QString, state);
        QFETCH(bool, reconnects);
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &s = *fx.store;
        if (state != u"connecting") {
            fx.completeSync(someStates());
            if (state == u"reconnecting")
                s.clientDidDisconnect();
            else if (state == u"connected")
                s.clientDidAuthenticate(kHost);
            else if (state == u"unauthorized")
                s.clientDidFailAuthentication();
            else {
                // Forbidden is reached from a working connection here: the socket authenticates,
                // and then the refresh is refused.
                s.clientDidAuthenticate(kHost);
                fx.runDue();
                fx.client->fail(Op::States, HAAPIError::Kind::Forbidden); // the refresh
            }
            fx.runDue();
        }
        // Total calls are compared instead of waiting ones. In the connecting case the new run
        // cancels the old request and sends its own, so the number waiting would be 1 before and
        // after.
        const int before = fx.client->callCount(Op::States);
        const HAConnectionStatus status = s.connectionStatus();
        // In the reconnecting case the next attempt is still on the back-off timer. The returning
        // network must not wait for it, so the request has to be out without moving the clock.
        s.networkDidBecomeAvailable();
        fx.runDue();
        QCOMPARE(fx.client->callCount(Op::States) > before, reconnects);
        QCOMPARE(s.connectionStatus(), status); // a silent connect
    }

    void wakeReconnectsSilentlyOnlyWithAToken()
    {
        StoreFixture fx;
        startConnecting(fx);
        HomeAssistantStore &s = *fx.store;
        fx.completeSync(someStates());
        s.clientDidAuthenticate(kHost);
        fx.runDue();
        // The refresh is answered before the wake, so the one request found waiting afterwards can
        // only come from the wake itself.
        fx.client->answerStates(someStates());
        fx.runDue();
        s.resyncAfterWake();
        fx.runDue();
        QCOMPARE(s.connectionStatus(), HAConnectionStatus::connected(kHost));
        QCOMPARE(fx.client->waiting(Op::States), 1);
        QVERIFY(!s.isLoading()); // loaded once already

        StoreFixture demo;
        demo.start();
        demo.store->resyncAfterWake();
        demo.runDue();
        QCOMPARE(demo.client->waitingTotal(), 0);
    }

    void savingStartsAfreshButKeepsTheRoomChoiceAndFavourites()
    {
        StoreFixture fx;
        // The override is false and has to be in the settings before the store starts. The check
        // at the end asks with a default of true, so a lost override would be noticed.
        fx.defaults.setValue(u"moxel.favoriteOverrides"_s, QJsonObject{{u"light.sala"_s, false}});
        fx.startSynced(someStates(), {StoreFixture::area(u"sala"_s, u"Sala"_s, {u"light.sala"_s})});
        HomeAssistantStore &s = *fx.store;
        // Index 0 is the favourites room, so index 1 is sala, the room from the area list.
        s.view()->setSelectedRoom(s.rooms().at(1));
        s.view()->showDetailForDevice(u"light.sala"_s);
        s.commands().setStatus(u"light.sala"_s, DeviceCommandStatus::sending());
        s.clientDidReceiveStateUpdate(StoreFixture::state(u"switch.cafe"_s, u"on"_s));
        QVERIFY(!s.device(u"switch.cafe"_s)->isOn); // buffered, not applied yet

        QVERIFY(s.saveSettingsAndConnect(u"HTTP://Other.Host:8123/"_s, u" new-token "_s));
        fx.runDue();

        // The address is normalised before it is stored: scheme and host in lower case, no
        // trailing slash. The token is stored as it was typed, blanks included, and the store uses
        // it trimmed.
        QCOMPARE(fx.credentials.saves().first(), (std::pair{u"http://other.host:8123"_s, u" new-token "_s}));
        QCOMPARE(s.accessToken(), u"new-token"_s);
        QCOMPARE(idsOf(s.rooms()), QStringList{u"__favorites__"_s});
        QVERIFY(s.devices().isEmpty());
        QVERIFY(s.scenes().isEmpty());
        QVERIFY(s.commandStatuses().isEmpty());
        QVERIFY(!s.view()->selectedDeviceForDetail());
        QVERIFY(!s.lastSyncAt());
        // Only the favourites room is left in the list, yet the choice of sala is kept, so it can
        // take effect again if a later sync brings that room back.
        QCOMPARE(s.view()->selectedRoom().id, u"sala"_s);
        QCOMPARE(s.settings()->favoriteOverrides().value(u"light.sala"_s, true), false);
        // The last sync time was cleared with the rest, so the store counts as loading again,
        // unlike a reconnect to a home it has already loaded.
        QVERIFY(s.isLoading());
        fx.scheduler.advance(1s); // the cancelled flush never runs
        QVERIFY(s.devices().isEmpty());
    }

    void openingTheServerPageHandsOnlyWebAddressesOn_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("http with host") << u"http://homeassistant.local:8123"_s << u"http://homeassistant.local:8123"_s;
        QTest::newRow("https with path") << u"https://ha.example.org/lovelace"_s
                                         << u"https://ha.example.org/lovelace"_s;
        QTest::newRow("a local file") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("script") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("a program's scheme") << u"steam://run/1"_s << QString();
        // The scheme alone is not enough: an http address without a host is not passed on either.
        // An empty second column means that the opener must not be called at all.
        QTest::newRow("no host") << u"http://"_s << QString();
        QTest::newRow("not an address") << u"not an address"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void openingTheServerPageHandsOnlyWebAddressesOn()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        StoreFixture fx;
        fx.credentials.stored.serverURL = address; // config.json may hold anything
        // No token is set, so this also shows that opening the page needs no connection. The
        // fixture's opener records the address instead of starting a browser.
        HomeAssistantStore &s = fx.start();
        s.openHomeAssistantInBrowser();
        if (opened.isEmpty()) {
            QVERIFY(fx.opener.opened.isEmpty());
        } else {
            QCOMPARE(fx.opener.opened.size(), 1);
            QCOMPARE(fx.opener.opened.first().toString(), opened);
        }
    }

    void demoAndReconnectingShowTheAddressHost_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::newRow("with a host") << u"http://casa.lan:8123"_s << u"casa.lan"_s;
        // When no host can be read from the address, the status falls back to homeassistant.local.
        // Otherwise the host appears without its port, so casa.lan:8123 gives casa.lan.
        QTest::newRow("not an address") << u"::::"_s << u"homeassistant.local"_s;
        QTest::newRow("without a host") << u"file:///x"_s << u"homeassistant.local"_s;
    }

    void demoAndReconnectingShowTheAddressHost()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        StoreFixture fx;
        fx.credentials.stored.serverURL = address;
        QCOMPARE(fx.start().connectionStatus(), HAConnectionStatus::demoMode(host));
    }

private:
    // The fixture must have been started, since this dereferences its store, and the reference
    // lasts only as long as the fixture does.
    static HomeAssistantStore &store(StoreFixture &fx) { return *fx.store; }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(StoreConnectionTest)
#include "tst_storeconnection.moc"
