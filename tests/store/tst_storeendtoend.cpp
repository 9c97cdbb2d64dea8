// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store on the real client against the fake Home Assistant server on
// 127.0.0.1, with the real 444-entity sample: connect, sync, authenticate the
// socket, then live events change single rows.

#include "FakeCredentialStorage.h"
#include "FakeHomeAssistant.h"
#include "Ids.h"
#include "PatientClientTimings.h"
#include "StoreFixture.h"
#include "StoreModelTesters.h"
#include "TestData.h"
#include "connection/client/HomeAssistantClient.h"
#include "connection/storage/InMemoryPreferenceStore.h"
#include "model/L10n.h"
#include "store/EventLoopScheduler.h"
#include "store/HomeAssistantStore.h"
#include "store/merge/StateMapping.h"
#include "store/models/DeviceListModel.h"
#include "store/models/FilteredDeviceModel.h"
#include "store/models/RoomListModel.h"
#include "store/models/SceneListModel.h"
#include "store/state/ViewState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using R = DeviceListModel::Role;

class StoreEndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void theRealSampleSyncsAndLiveEventsChangeSingleRows()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        FakeHomeAssistant server;
        QVERIFY(server.useSamples());
        QVERIFY(server.listen());
        QCOMPARE(server.states().size(), 444);

        EventLoopScheduler scheduler;
        InMemoryPreferenceStore defaults;
        FakeCredentialStorage credentials(&scheduler);
        credentials.stored.serverURL = server.baseURL();
        credentials.stored.token = server.token();
        HomeAssistantStore store(
            {new HomeAssistantClient(patientClientTimings()), &defaults, &credentials, &scheduler, nullptr}, true);
        const StoreModelTesters testers(store);
        QSignalSpy synced(&store, &HomeAssistantStore::lastSyncAtChanged);

        // Sync, socket, authentication, then the refresh that follows it.
        QTRY_COMPARE(store.connectionStatus(), HAConnectionStatus::connected(u"127.0.0.1"_s));
        QTRY_VERIFY(server.isSubscribed());
        QTRY_COMPARE(server.requestCount("/api/states"), 2);
        QTRY_COMPARE(synced.count(), 2);
        QVERIFY(!store.isLoading());

        // What the mapper makes of the same sample is what the store shows.
        QJsonArray states;
        for (const QJsonObject &state : server.states())
            states.append(state);
        StateMapping::Inputs inputs;
        inputs.areas =
            StateMapping::parseAreas(QJsonDocument::fromJson(TestData::readSample(u"areas-real.json"_s)).array());
        // The unit the server's configuration states.
        inputs.temperatureUnit = QJsonDocument::fromJson(TestData::readSample(u"config.json"_s))
                                     .object()[u"unit_system"_s]
                                     .toObject()[u"temperature"_s]
                                     .toString();
        QVERIFY(!inputs.temperatureUnit.isEmpty());
        inputs.now = HATimestamp::now();
        const HAEntityMapper::MappedStates expected = StateMapping::map(states, inputs);
        QVERIFY(expected.devices.size() > 50);
        QCOMPARE(idsOf(store.devices()), idsOf(expected.devices));
        QCOMPARE(store.rooms().first().id, HARoom::favoritesId);
        QVERIFY(store.rooms().size() > 2);
        QCOMPARE(store.scenes().size(), expected.scenes.size());

        // One light turns on: one row changes, nothing else.
        const auto light = std::find_if(store.devices().cbegin(), store.devices().cend(), [](const HADeviceItem &d) {
            return d.domain == HADomain::Light && d.canToggle();
        });
        QVERIFY(light != store.devices().cend());
        const QString lightId = light->id;
        const bool wasOn = light->isOn;
        const int row = store.deviceModel()->rowOfDevice(lightId);
        QSignalSpy rows(store.deviceModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(store.deviceModel(), &QAbstractItemModel::modelReset);
        QSignalSpy published(&store, &HomeAssistantStore::devicesChanged);

        QJsonObject changed = *server.state(lightId);
        changed.insert(u"state"_s, wasOn ? u"off"_s : u"on"_s);
        changed.insert(u"last_updated"_s, u"2099-01-01T00:00:00.000001+00:00"_s);
        server.changeState(changed);

        QTRY_COMPARE(published.count(), 1);
        QCOMPARE(store.device(lightId)->isOn, !wasOn);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.first().at(0).toModelIndex().row(), row);
        QVERIFY(rows.first().at(2).value<QList<int>>().contains(R::DeviceRole));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(store.deviceModel()->index(row).data(R::DeviceRole).value<HADeviceItem>().isOn, !wasOn);

        // A new entity adds one row; its removal takes it away again.
        QSignalSpy inserted(store.deviceModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(store.deviceModel(), &QAbstractItemModel::rowsRemoved);
        server.changeState(QJsonObject{{u"entity_id"_s, u"switch.e2e_new"_s},
                                       {u"state"_s, u"on"_s},
                                       {u"attributes"_s, QJsonObject{{u"friendly_name"_s, u"New"_s}}}});
        QTRY_COMPARE(inserted.count(), 1);
        QCOMPARE(store.devices().last().id, u"switch.e2e_new"_s);
        server.removeEntity(u"switch.e2e_new"_s);
        QTRY_COMPARE(removed.count(), 1);
        QVERIFY(!store.device(u"switch.e2e_new"_s));
        QCOMPARE(resets.count(), 0);

        // The server drops the socket: the store waits to reconnect.
        server.closeSocket();
        QTRY_COMPARE(store.connectionStatus(), HAConnectionStatus::reconnecting(u"127.0.0.1"_s));
    }
    // A broken areas answer that repeats area ids (one under the favourites'
    // id too) hides no device: each id is one tab, the first area's, and
    // every device is in the grid of some tab.
    void repeatedAreaIdsHideNoDevice()
    {
        FakeHomeAssistant server;
        const QStringList ids{u"light.a"_s,  u"switch.b"_s, u"light.c"_s, u"light.d"_s,
                              u"switch.e"_s, u"light.f"_s,  u"switch.g"_s};
        QList<QJsonObject> states;
        for (const QString &id : ids)
            states.append(StoreFixture::state(id, u"off"_s, {{u"friendly_name"_s, id.section(u'.', 1).toUpper()}}));
        server.setStates(states);
        server.setAreas({StoreFixture::area(u"sala"_s, u"Sala"_s, {u"light.a"_s, u"switch.b"_s}),
                         StoreFixture::area(u"quarto"_s, u"Quarto"_s, {u"light.d"_s}),
                         StoreFixture::area(u"sala"_s, u"Sala de novo"_s, {u"light.c"_s}),
                         StoreFixture::area(u"quarto"_s, u"Quarto 2"_s, {u"switch.e"_s}),
                         StoreFixture::area(HARoom::favoritesId, u"Not the favourites"_s, {u"light.f"_s})});
        QVERIFY(server.listen());

        EventLoopScheduler scheduler;
        InMemoryPreferenceStore defaults;
        FakeCredentialStorage credentials(&scheduler);
        credentials.stored.serverURL = server.baseURL();
        credentials.stored.token = server.token();
        HomeAssistantStore store(
            {new HomeAssistantClient(patientClientTimings()), &defaults, &credentials, &scheduler, nullptr}, true);
        const StoreModelTesters testers(store);
        QSignalSpy synced(&store, &HomeAssistantStore::lastSyncAtChanged);
        QTRY_VERIFY(server.isSubscribed());
        QTRY_COMPARE(synced.count(), 2);
        QCOMPARE(store.devices().size(), ids.size());

        QStringList roomIds;
        QStringList roomNames;
        for (const HARoom &room : store.rooms()) {
            roomIds << room.id;
            roomNames << room.displayName();
        }
        QCOMPARE(roomIds, (QStringList{HARoom::favoritesId, u"sala"_s, u"quarto"_s, HARoom::unassignedId}));
        QCOMPARE(roomNames, (QStringList{u"Favorites"_s, u"Sala"_s, u"Quarto"_s, u"No room"_s}));

        // Each tab in turn, as a click selects it: the one tab of its id is
        // selected, and its grid lists its devices.
        const QHash<QString, QStringList> expected{
            {u"sala"_s, {u"light.a"_s, u"light.c"_s, u"switch.b"_s}},
            {u"quarto"_s, {u"light.d"_s, u"switch.e"_s}},
            // A plain light is no favourite: only "No room" can show it.
            {HARoom::unassignedId, {u"light.f"_s, u"switch.g"_s}},
        };
        QSet<QString> reached;
        for (const HARoom &room : store.rooms()) {
            store.view()->selectRoomById(room.id);
            QCOMPARE(store.view()->selectedRoom(), room);
            QStringList shown;
            for (const HADeviceItem &device : store.filteredDevices()) {
                shown << device.id;
                reached.insert(device.id);
                if (!room.isFavorites())
                    QCOMPARE(device.room, room);
            }
            shown.sort();
            if (!room.isFavorites())
                QCOMPARE(shown, expected.value(room.id));
        }
        QCOMPARE(reached, QSet<QString>(ids.cbegin(), ids.cend()));
    }
};

QTEST_GUILESS_MAIN(StoreEndToEndTest)
#include "tst_storeendtoend.moc"
