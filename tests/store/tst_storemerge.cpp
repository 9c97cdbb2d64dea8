// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Ids.h"
#include "StoreFixture.h"
#include "model/L10n.h"
#include "store/merge/HeapHandBack.h"
#include "store/merge/LiveUpdateBuffer.h"
#include "store/models/DeviceListModel.h"
#include "store/models/FilteredDeviceModel.h"
#include "store/models/RoomListModel.h"
#include "store/models/SceneListModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using R = DeviceListModel::Role;

namespace {

QJsonObject light(const QString &id, const QString &state, int brightness = 255, const QString &updated = {})
{
    return StoreFixture::state(id, state,
                               {{u"friendly_name"_s, id.section(u'.', 1)},
                                {u"brightness"_s, brightness},
                                {u"supported_color_modes"_s, QJsonArray{u"brightness"_s}}},
                               updated);
}

QJsonObject scene(const QString &id, const QString &activated)
{
    return StoreFixture::state(id, activated, {{u"friendly_name"_s, id.section(u'.', 1)}});
}

QJsonArray home()
{
    return {light(u"light.sala"_s, u"off"_s, 255, u"2026-01-01T10:00:00.000000+00:00"_s),
            light(u"light.quarto"_s, u"off"_s), light(u"light.varanda"_s, u"off"_s),
            scene(u"scene.cinema"_s, u"2026-01-01T09:00:00+00:00"_s),
            scene(u"scene.jantar"_s, u"2026-01-01T08:00:00+00:00"_s)};
}

QJsonArray areas()
{
    return {StoreFixture::area(u"sala"_s, u"Sala"_s, {u"light.sala"_s}),
            StoreFixture::area(u"quarto"_s, u"Quarto"_s, {u"light.quarto"_s, u"light.varanda"_s})};
}

// Starts a synced store on home(), authenticates its socket, answers the
// refresh that follows with `states` and runs `steps` of its preparation.
bool refreshPreparedUpTo(StoreFixture &fx, const QJsonArray &states, int steps)
{
    fx.startSynced(home(), areas()).clientDidAuthenticate(u"casa.local"_s);
    fx.runDue();
    if (!fx.client->answerStates(states))
        return false;
    for (int step = 0; step < steps; ++step) {
        if (!fx.scheduler.runNext())
            return false;
    }
    return true;
}

// Records the application's language-change events, and the text language
// each one found in place.
struct LanguageEventWatcher : QObject {
    LanguageEventWatcher() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            portugueseWhenSeen.append(L10n::isPortuguese());
        return false;
    }
    QList<bool> portugueseWhenSeen;
};

} // namespace

class StoreMergeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(u"en"_s); }

    void aBurstOfOneLightIsAppliedOnceWithItsLastState()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        QSignalSpy published(&s, &HomeAssistantStore::devicesChanged);
        QSignalSpy rows(s.deviceModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(s.deviceModel(), &QAbstractItemModel::modelReset);

        s.clientDidReceiveStateUpdate(light(u"light.sala"_s, u"on"_s, 50));
        fx.scheduler.advance(10ms);
        s.clientDidReceiveStateUpdate(light(u"light.sala"_s, u"on"_s, 100));
        fx.scheduler.advance(10ms);
        s.clientDidReceiveStateUpdate(light(u"light.sala"_s, u"on"_s, 200));
        fx.scheduler.advance(14ms);
        QCOMPARE(published.count(), 0);
        fx.scheduler.advance(1ms); // 35 ms after the first

        QCOMPARE(published.count(), 1);
        QCOMPARE(rows.count(), 1);
        const int row = s.deviceModel()->rowOfDevice(u"light.sala"_s);
        QCOMPARE(rows.first().at(0).toModelIndex().row(), row);
        QCOMPARE(rows.first().at(1).toModelIndex().row(), row);
        const QList<int> roles = rows.first().at(2).value<QList<int>>();
        QCOMPARE(roles, QList<int>{R::DeviceRole}); // neither its id nor its command status changed
        QCOMPARE(resets.count(), 0);
        QCOMPARE(s.device(u"light.sala"_s)->brightnessPct, 200 / 2.55);
        QCOMPARE(*s.commands().confirmed().find(u"light.sala"_s), *s.device(u"light.sala"_s));
        QCOMPARE(s.lastSyncAt(), fx.scheduler.wallClock());
    }

    void theFortiethUpdateFlushesAtOnceAndTheNextWaitsAgain()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        QSignalSpy published(&s, &HomeAssistantStore::devicesChanged);
        for (int i = 1; i <= 39; ++i)
            s.clientDidReceiveStateUpdate(light(u"light.quarto"_s, i % 2 ? u"on"_s : u"off"_s, i));
        QCOMPARE(published.count(), 0);
        s.clientDidReceiveStateUpdate(light(u"light.quarto"_s, u"on"_s, 40));
        QCOMPARE(published.count(), 1);
        QVERIFY(s.device(u"light.quarto"_s)->isOn); // the fortieth, the last, applied
        QCOMPARE(fx.scheduler.pendingCount(), 0); // the scheduled flush was cancelled

        s.clientDidReceiveStateUpdate(light(u"light.quarto"_s, u"off"_s));
        QCOMPARE(fx.scheduler.nextDueInMs(), 35);
        fx.scheduler.advance(35ms);
        QCOMPARE(published.count(), 2);
        QVERIFY(!s.device(u"light.quarto"_s)->isOn);
    }

    void aBatchAppliesItsScenesFirstInArrivalOrder()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        QCOMPARE(activeSceneIdOf(s.scenes()), u"scene.cinema"_s);

        s.clientDidReceiveStateUpdate(light(u"light.sala"_s, u"on"_s));
        s.clientDidReceiveStateUpdate(scene(u"scene.jantar"_s, u"2026-01-01T11:00:00+00:00"_s));
        s.clientDidReceiveStateUpdate(scene(u"scene.cinema"_s, u"2026-01-01T12:00:00+00:00"_s));
        s.clientDidReceiveStateUpdate(scene(u"scene.jantar"_s, u"2026-01-01T10:30:00+00:00"_s)); // older: ignored
        fx.scheduler.advance(35ms);
        QCOMPARE(activeSceneIdOf(s.scenes()), u"scene.cinema"_s);
        int active = 0;
        for (const HASceneItem &item : s.scenes())
            active += item.isActive;
        QCOMPARE(active, 1);

        s.clientDidReceiveStateUpdate(scene(u"scene.jantar"_s, u"2026-01-01T13:00:00.5+00:00"_s));
        s.clientDidReceiveStateUpdate(scene(u"scene.jantar"_s, u"not a time"_s));
        fx.scheduler.advance(35ms);
        QCOMPARE(activeSceneIdOf(s.scenes()), u"scene.jantar"_s);
        const int row = int(std::find_if(s.scenes().begin(), s.scenes().end(),
                                         [](const HASceneItem &item) { return item.id == u"scene.jantar"; }) -
                            s.scenes().begin());
        QVERIFY(s.sceneModel()->data(s.sceneModel()->index(row), SceneListModel::IsActiveRole).toBool());
    }

    void equalActivationTimesMakeTheFirstSceneActive()
    {
        StoreFixture fx;
        QJsonArray states{scene(u"scene.b"_s, u"2026-01-01T09:00:00+00:00"_s),
                          scene(u"scene.a"_s, u"2026-01-01T09:00:00+00:00"_s)};
        HomeAssistantStore &s = fx.startSynced(states);
        QCOMPARE(activeSceneIdOf(s.scenes()), s.scenes().first().id);
    }

    void aNewEntityJoinsAtTheEndWithTheUsersFavouriteChoice()
    {
        StoreFixture fx;
        fx.defaults.setValue(u"moxel.favoriteOverrides"_s, QJsonObject{{u"switch.novo"_s, false}});
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        QCOMPARE(idsOf(s.rooms()), (QStringList{u"__favorites__"_s, u"sala"_s, u"quarto"_s}));
        QSignalSpy inserted(s.deviceModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(s.deviceModel(), &QAbstractItemModel::modelReset);

        s.clientDidReceiveStateUpdate(StoreFixture::state(u"switch.novo"_s, u"on"_s));
        fx.scheduler.advance(35ms);

        QCOMPARE(inserted.count(), 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(s.devices().last().id, u"switch.novo"_s);
        QVERIFY(!s.devices().last().isFavorite);
        QCOMPARE(idsOf(s.rooms()), (QStringList{u"__favorites__"_s, u"sala"_s, u"quarto"_s, u"__unassigned__"_s}));
        QCOMPARE(s.rooms().last().name, u"No room"_s);
        QVERIFY(s.commands().confirmed().find(u"switch.novo"_s));
    }

    void anEntityThatAppearsLaterTakesItsRoomFromTheAreas()
    {
        StoreFixture fx;
        QJsonArray areaList = areas();
        areaList.append(StoreFixture::area(u"sala"_s, u"Sala"_s, {u"switch.tardio"_s}));
        areaList.append(StoreFixture::area(u"quarto"_s, u"Quarto"_s, {u"switch.tardio"_s}));
        HomeAssistantStore &s = fx.startSynced(home(), areaList);

        s.clientDidReceiveStateUpdate(StoreFixture::state(u"switch.tardio"_s, u"on"_s));
        fx.scheduler.advance(35ms);

        // Listed under two areas: the last of them holds.
        QVERIFY(s.device(u"switch.tardio"_s));
        QCOMPARE(s.device(u"switch.tardio"_s)->room.id, u"quarto"_s);
        QCOMPARE(s.device(u"light.sala"_s)->room.id, u"sala"_s);
    }

    void aSnapshotOlderThanALiveUpdateKeepsTheLiveDevice()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        s.clientDidReceiveStateUpdate(light(u"light.sala"_s, u"on"_s, 255, u"2026-01-01T10:05:00.000001+00:00"_s));
        fx.scheduler.advance(35ms);
        QVERIFY(s.device(u"light.sala"_s)->isOn);

        s.connectToHomeAssistant(true);
        fx.completeSync(home(), areas()); // still says off, as of 10:00
        QVERIFY(s.device(u"light.sala"_s)->isOn);
        QVERIFY(s.commands().confirmed().find(u"light.sala"_s)->isOn); // the rollback target follows

        QJsonArray newer = home();
        newer[0] = light(u"light.sala"_s, u"off"_s, 255, u"2026-01-01T10:06:00+00:00"_s);
        s.connectToHomeAssistant(true);
        fx.completeSync(newer, areas());
        QVERIFY(!s.device(u"light.sala"_s)->isOn);
    }

    void aLiveUpdateWhileTheSnapshotIsPreparedIsKept()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        s.connectToHomeAssistant(true);
        fx.runDue();
        QJsonArray snapshot = home(); // light.sala off as of 10:00
        snapshot[1] = light(u"light.quarto"_s, u"on"_s);
        QVERIFY(fx.client->answerSync(snapshot, areas())); // now prepared against the list as it is

        // A burst flushes at once, before the prepared snapshot is applied.
        for (qsizetype i = 0; i < LiveUpdateBuffer::flushThreshold; ++i)
            s.clientDidReceiveStateUpdate(light(u"light.sala"_s, u"on"_s, 255, u"2026-01-01T10:05:00.000001+00:00"_s));
        QVERIFY(s.device(u"light.sala"_s)->isOn);
        QSignalSpy resets(s.deviceModel(), &QAbstractItemModel::modelReset);
        QSignalSpy rows(s.deviceModel(), &QAbstractItemModel::dataChanged);
        fx.runDue();

        QVERIFY(s.device(u"light.sala"_s)->isOn);
        QVERIFY(s.commands().confirmed().find(u"light.sala"_s)->isOn);
        QVERIFY(s.device(u"light.quarto"_s)->isOn);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.first().at(0).toModelIndex().row(), s.deviceModel()->rowOfDevice(u"light.quarto"_s));
    }

    // A snapshot is prepared in two steps on a worker: mapped, then compared
    // with the lists as they are once the mapping is done. What lands before
    // either step is kept alike.
    void stepsOfAPreparedSnapshot_data()
    {
        QTest::addColumn<int>("stepsRun");
        QTest::newRow("before the mapping") << 0;
        QTest::newRow("between the mapping and the comparison") << 1;
    }

    void aLiveUpdateWhileTheRefreshAfterAuthenticationIsPreparedIsKept_data() { stepsOfAPreparedSnapshot_data(); }
    void aLiveUpdateWhileTheRefreshAfterAuthenticationIsPreparedIsKept()
    {
        QFETCH(int, stepsRun);
        StoreFixture fx;
        QJsonArray snapshot = home();
        snapshot[1] = light(u"light.quarto"_s, u"on"_s);
        QVERIFY(refreshPreparedUpTo(fx, snapshot, stepsRun));
        HomeAssistantStore &s = *fx.store;
        QVERIFY(!s.device(u"light.quarto"_s)->isOn); // not applied yet
        for (qsizetype i = 0; i < LiveUpdateBuffer::flushThreshold; ++i)
            s.clientDidReceiveStateUpdate(light(u"light.sala"_s, u"on"_s, 255, u"2026-01-01T10:05:00.000001+00:00"_s));
        QSignalSpy resets(s.deviceModel(), &QAbstractItemModel::modelReset);
        QSignalSpy rows(s.deviceModel(), &QAbstractItemModel::dataChanged);
        fx.runDue();

        QVERIFY(s.device(u"light.sala"_s)->isOn);
        QVERIFY(s.commands().confirmed().find(u"light.sala"_s)->isOn);
        QVERIFY(s.device(u"light.quarto"_s)->isOn);
        QVERIFY(s.commands().confirmed().find(u"light.quarto"_s)->isOn);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.first().at(0).toModelIndex().row(), s.deviceModel()->rowOfDevice(u"light.quarto"_s));
    }

    // A tap is an optimistic edit of one row and a command on its way: a
    // snapshot prepared meanwhile ends the same whichever step it met.
    void aTapAtEitherStepOfASnapshotEndsAlike_data() { stepsOfAPreparedSnapshot_data(); }
    void aTapAtEitherStepOfASnapshotEndsAlike()
    {
        QFETCH(int, stepsRun);
        StoreFixture fx;
        QJsonArray snapshot = home();
        snapshot[2] = light(u"light.varanda"_s, u"on"_s);
        QVERIFY(refreshPreparedUpTo(fx, snapshot, stepsRun));
        HomeAssistantStore &s = *fx.store;
        s.toggleDevice(u"light.quarto"_s);
        QVERIFY(s.device(u"light.quarto"_s)->isOn);
        fx.runDue();

        QVERIFY(s.device(u"light.varanda"_s)->isOn);
        // The states the server sent are the light's reported state; it
        // goes on showing the optimistic edit while the command goes on.
        QVERIFY(!s.commands().confirmed().find(u"light.quarto"_s)->isOn);
        QVERIFY(s.device(u"light.quarto"_s)->isOn);
        QCOMPARE(fx.client->callCount(FakeHomeAssistantAPI::Operation::Service), 1);
        QVERIFY(s.commandStatuses().contains(u"light.quarto"_s));
    }

    // Handing the freed heap back holds the allocator's locks a while: never
    // while the first connection's snapshots come, but some seconds after a
    // reconnect's have stopped.
    void theHeapIsHandedBackAfterAReconnectNotOnTheFirstConnection()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        s.clientDidAuthenticate(u"casa.local"_s);
        fx.runDue();
        QVERIFY(fx.client->answerStates(home()));
        fx.runDue();
        QCOMPARE(fx.scheduler.pendingCount(), 0);

        s.connectToHomeAssistant(true);
        fx.completeSync(home(), areas());
        QCOMPARE(fx.scheduler.nextDueInMs(), qint64(HeapHandBack::quietPeriod.count()));
        fx.scheduler.advance(1s);
        s.clientDidAuthenticate(u"casa.local"_s);
        fx.runDue();
        QVERIFY(fx.client->answerStates(home()));
        fx.runDue(); // the refresh puts it off again
        QCOMPARE(fx.scheduler.nextDueInMs(), qint64(HeapHandBack::quietPeriod.count()));
        fx.scheduler.advance(HeapHandBack::quietPeriod);
        QCOMPARE(fx.scheduler.pendingCount(), 0);
    }

    void aFavouriteChosenWhileTheSnapshotIsPreparedIsKept_data() { stepsOfAPreparedSnapshot_data(); }
    void aFavouriteChosenWhileTheSnapshotIsPreparedIsKept()
    {
        QFETCH(int, stepsRun);
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        s.connectToHomeAssistant(true);
        fx.runDue();
        QVERIFY(fx.client->answerSync(home(), areas()));
        for (int step = 0; step < stepsRun; ++step)
            QVERIFY(fx.scheduler.runNext());
        s.toggleFavorite(u"light.varanda"_s);
        QVERIFY(s.device(u"light.varanda"_s)->isFavorite);
        QSignalSpy rows(s.deviceModel(), &QAbstractItemModel::dataChanged);
        fx.runDue();

        QVERIFY(s.device(u"light.varanda"_s)->isFavorite);
        QVERIFY(s.commands().confirmed().find(u"light.varanda"_s)->isFavorite);
        QCOMPARE(rows.count(), 0); // the snapshot changed nothing else
    }

    void aSnapshotWithTheSameIdsChangesRowsNotTheModel()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        QSignalSpy resets(s.deviceModel(), &QAbstractItemModel::modelReset);
        QSignalSpy rows(s.deviceModel(), &QAbstractItemModel::dataChanged);
        QJsonArray changed = home();
        changed[1] = light(u"light.quarto"_s, u"on"_s);
        s.connectToHomeAssistant(true);
        fx.completeSync(changed, areas());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.first().at(0).toModelIndex().row(), s.deviceModel()->rowOfDevice(u"light.quarto"_s));

        // A device gone removes its row; the others stay as they are.
        QSignalSpy removed(s.deviceModel(), &QAbstractItemModel::rowsRemoved);
        QJsonArray fewer = changed;
        fewer.removeAt(2);
        s.connectToHomeAssistant(true);
        fx.completeSync(fewer, areas());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(s.devices().size(), 2);
    }

    void removingTheLastDeviceWithoutARoomRemovesThatRoom()
    {
        StoreFixture fx;
        QJsonArray states = home();
        states.append(StoreFixture::state(u"switch.solto"_s, u"on"_s));
        HomeAssistantStore &s = fx.startSynced(states, areas());
        QCOMPARE(idsOf(s.rooms()).last(), u"__unassigned__"_s);
        s.view()->setSelectedRoom(s.rooms().last());
        QCOMPARE(s.filteredDeviceModel()->rowCount(), 1);
        s.view()->showDetailForDevice(u"switch.solto"_s);
        s.commands().setStatus(u"switch.solto"_s, DeviceCommandStatus::sending());
        s.clientDidReceiveStateUpdate(StoreFixture::state(u"switch.solto"_s, u"off"_s));
        QSignalSpy removed(s.deviceModel(), &QAbstractItemModel::rowsRemoved);

        s.clientDidRemoveEntity(u"switch.solto"_s);

        QCOMPARE(removed.count(), 1);
        QVERIFY(!s.device(u"switch.solto"_s));
        QVERIFY(!idsOf(s.rooms()).contains(u"__unassigned__"_s));
        QCOMPARE(s.view()->selectedRoom().id, u"__favorites__"_s);
        QVERIFY(!s.view()->selectedDeviceForDetail());
        QVERIFY(!s.commandStatuses().contains(u"switch.solto"_s));
        QVERIFY(!s.commands().confirmed().find(u"switch.solto"_s));
        fx.scheduler.advance(35ms);
        QVERIFY(!s.device(u"switch.solto"_s)); // the buffered state did not bring it back
    }

    void theDetailScreenFollowsLiveUpdates()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        s.view()->showDetailForDevice(u"light.quarto"_s);
        QSignalSpy detail(s.view(), &ViewState::selectedDeviceForDetailChanged);
        s.clientDidReceiveStateUpdate(light(u"light.quarto"_s, u"on"_s, 128));
        fx.scheduler.advance(35ms);
        QCOMPARE(detail.count(), 1);
        QVERIFY(s.view()->selectedDeviceForDetail()->isOn);
        QCOMPARE(s.view()->selectedDeviceForDetailId(), u"light.quarto"_s);

        s.clientDidRemoveEntity(u"scene.cinema"_s);
        QCOMPARE(s.scenes().size(), 1);
        QCOMPARE(detail.count(), 1);
    }

    void aBatchThatChangesNothingStillMarksTheSync()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        QSignalSpy published(&s, &HomeAssistantStore::devicesChanged);
        fx.scheduler.advance(10s);
        s.clientDidReceiveStateUpdate(home().at(1).toObject());
        s.clientDidReceiveStateUpdate(QJsonObject{{u"state"_s, u"on"_s}}); // no entity id: dropped
        fx.scheduler.advance(35ms);
        QCOMPARE(published.count(), 0);
        QCOMPARE(s.lastSyncAt(), fx.scheduler.wallClock());
    }

    void aLanguageChangeIsInPlaceBeforeAnyoneHearsOfIt()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.startSynced(home(), areas());
        s.clientDidReceiveStateUpdate(StoreFixture::state(u"switch.solto"_s, u"on"_s));
        fx.scheduler.advance(35ms);
        QSignalSpy rows(s.deviceModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy roomRows(s.roomModel(), &QAbstractItemModel::dataChanged);
        QString seenInSlot;
        connect(s.settings(), &PersistedSettings::languageChanged, this, [&] {
            seenInSlot = s.deviceModel()
                             ->data(s.deviceModel()->index(0), R::DeviceRole)
                             .value<HADeviceItem>()
                             .formattedStatusLine();
        });

        s.settings()->setLanguage(AppLanguage::Pt);

        QCOMPARE(seenInSlot, s.devices().first().formattedStatusLine());
        QVERIFY(L10n::isPortuguese());
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.first().at(1).toModelIndex().row(), s.devices().size() - 1);
        QVERIFY(rows.first().at(2).value<QList<int>>().contains(R::DeviceRole));
        QCOMPARE(roomRows.count(), 1);
        QCOMPARE(s.roomModel()->data(s.roomModel()->index(s.rooms().size() - 1), RoomListModel::NameRole),
                 u"Sem cômodo"_s);
        QCOMPARE(s.connectionStatus().labelText(), u"Conectando ao Home Assistant…"_s);
        QCOMPARE(fx.defaults.stringValue(u"moxel.language"_s), u"pt"_s);
    }
};

QTEST_GUILESS_MAIN(StoreMergeTest)
#include "tst_storemerge.moc"
