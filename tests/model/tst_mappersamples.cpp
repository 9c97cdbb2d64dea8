// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyntheticHome.h"
#include "TestData.h"
#include "model/HAEntityMapper.h"
#include "model/L10n.h"
#include "model/LocalizedOrder.h"
#include "model/mapping/DeviceOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtConcurrent/QtConcurrent>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace HAEntityMapper;

namespace {

QJsonArray readArray(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

const HADeviceItem *find(const QList<HADeviceItem> &devices, const QString &id)
{
    for (const HADeviceItem &device : devices) {
        if (device.id == id)
            return &device;
    }
    return nullptr;
}

// Every neighbouring pair is in order, which for a stable sort with a strict
// weak order means the whole list is.
bool isSorted(const QList<HADeviceItem> &devices)
{
    const LocalizedOrder order;
    for (qsizetype i = 0; i + 1 < devices.size(); ++i) {
        if (HAMapping::deviceOrdering(devices[i + 1], devices[i], order))
            return false;
    }
    return true;
}

} // namespace

// The mapper on a real installation's states and on large synthetic ones.
class TestMapperSamples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void realInstallation()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        const QJsonArray states = readArray(TestData::readSample("states-real.json"));
        const QJsonArray areaList = readArray(TestData::readSample("areas-real.json"));
        QCOMPARE(states.size(), 444);

        const Areas areas = parseAreasResponse(areaList);
        QStringList roomIds;
        for (const HARoom &room : areas.rooms)
            roomIds << room.id;
        QCOMPARE(roomIds, (QStringList{"__favorites__", "living_room", "kitchen", "bedroom", "kids_room", "office",
                                       "bathroom", "hallway", "garage", "garden"}));
        QCOMPARE(areas.rooms.at(5).name, u"Office & Study"_s);

        const HATimestamp now = *HATimestamp::parse(u"2025-12-09T23:15:00Z");
        const MappedStates result = mapStates(states, areas, {}, now, u"°C"_s);

        // Shown: every light, switch, fan, climate device, cover, lock, media
        // player and script; sensors of three classes; binary sensors of six.
        QMap<HADomain, int> perDomain;
        for (const HADeviceItem &device : result.devices)
            ++perDomain[device.domain];
        QCOMPARE(perDomain.value(HADomain::Light), 47);
        QCOMPARE(perDomain.value(HADomain::Switch), 22);
        QCOMPARE(perDomain.value(HADomain::Fan), 4);
        QCOMPARE(perDomain.value(HADomain::Climate), 18);
        QCOMPARE(perDomain.value(HADomain::Cover), 12);
        QCOMPARE(perDomain.value(HADomain::Lock), 6);
        QCOMPARE(perDomain.value(HADomain::MediaPlayer), 15);
        QCOMPARE(perDomain.value(HADomain::Script), 11);
        QCOMPARE(perDomain.value(HADomain::Sensor), 39);
        QCOMPARE(perDomain.value(HADomain::BinarySensor), 48);
        QCOMPARE(result.devices.size(), 222);
        QVERIFY(isSorted(result.devices));

        // Scenes by name; only the one activated 57 s before `now` is active.
        QStringList sceneNames;
        for (const HASceneItem &scene : result.scenes)
            sceneNames << scene.name + (scene.isActive ? "*" : "");
        QCOMPARE(sceneNames, (QStringList{"All Off*", "Good Morning", "Morning Lights", "Movie Night", "Movie Time"}));
        QCOMPARE(result.scenes.at(3).lastActivated, HATimestamp::parse(u"2025-12-09T16:00:00Z"));
        QCOMPARE(result.scenes.at(4).lastActivated, std::nullopt); // its state is "scening"

        const HADeviceItem *garageDoor = find(result.devices, "cover.garage_door");
        QVERIFY(garageDoor);
        QCOMPARE(garageDoor->room.id, u"garage"_s);
        QVERIFY(!garageDoor->isOn);
        QCOMPARE(garageDoor->coverPosition, std::optional<qint64>(0));
        QCOMPARE(garageDoor->formattedStatusLine(), u"Closed"_s);

        const HADeviceItem *livingRoomLights = find(result.devices, "light.living_room_lights");
        QVERIFY(livingRoomLights);
        QCOMPARE(livingRoomLights->room.id, u"living_room"_s);
        QVERIFY(livingRoomLights->supportsBrightness && livingRoomLights->supportsColorTemperature);
        QVERIFY(!livingRoomLights->supportsRGB);
        QVERIFY(livingRoomLights->isFavorite);
        QCOMPARE(livingRoomLights->formattedStatusLine(), u"On • 69%"_s); // 175 of 255
        QCOMPARE(livingRoomLights->updatedAt.has_value(), true);

        const HADeviceItem *appleTV = find(result.devices, "media_player.lounge_apple_tv");
        QVERIFY(appleTV);
        QCOMPARE(appleTV->iconSystemName, u"tv.fill"_s);
        QCOMPARE(appleTV->deviceClass, std::optional<QString>("tv"));
        QCOMPARE(appleTV->statusSubtitle, std::optional<QString>("Episode 4 • Netflix"));

        const HADeviceItem *frontDoor = find(result.devices, "lock.front_door");
        QVERIFY(frontDoor);
        QCOMPARE(frontDoor->room.id, u"hallway"_s);
        QCOMPARE(frontDoor->formattedStatusLine(), u"Locked"_s);

        QSet<QString> ids;
        for (const HADeviceItem &device : result.devices) {
            ids.insert(device.id);
            // Listed in an area: that room; otherwise no climate device or
            // script here names a room, so unassigned.
            const QString expectedRoom = areas.entityToRoom.value(device.id, HARoom::unassigned()).id;
            QCOMPARE(device.room.id, expectedRoom);
            if (device.isReadOnly())
                QVERIFY(!device.isFavorite);
            if (device.domain == HADomain::Climate)
                QCOMPARE(device.climate->temperatureUnit, u"°C"_s);
        }
        QCOMPARE(ids.size(), result.devices.size());
    }

    void mappingRunsOnSeveralThreadsAtOnce()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        // The mapper keeps no state of its own, so mappings on pool threads
        // (the store may map a large snapshot off the main thread) agree
        // with one on this thread, even while the language setting is being
        // written (between two English forms, so the pseudo-room names agree).
        const QJsonArray states = readArray(TestData::readSample("states-real.json"));
        const Areas areas = parseAreasResponse(readArray(TestData::readSample("areas-real.json")));
        const auto mapAll = [&] { return mapStates(states, areas, {}, HATimestamp(), u"°C"_s); };
        const MappedStates expected = mapAll();
        QList<QFuture<MappedStates>> runs;
        for (int i = 0; i < 4; ++i)
            runs << QtConcurrent::run(mapAll);
        for (int i = 0; i < 200; ++i)
            L10n::setForcedLanguage(i % 2 ? u"en-GB"_s : u"en"_s);
        L10n::setForcedLanguage(u"en"_s);
        for (QFuture<MappedStates> &run : runs) {
            const MappedStates result = run.result();
            QCOMPARE(result.devices, expected.devices);
            QCOMPARE(result.scenes, expected.scenes);
        }
    }

    void syntheticInstallation_data()
    {
        QTest::addColumn<int>("entities");
        QTest::newRow("a small home") << 300;
        QTest::newRow("a large home") << 3000;
    }

    void syntheticInstallation()
    {
        QFETCH(int, entities);
        const SyntheticHome::Installation home = SyntheticHome::generate(entities, 7);
        const QJsonArray states = readArray(home.statesJson);
        QCOMPARE(states.size(), entities);
        const Areas areas = parseAreasResponse(readArray(home.areasJson));
        QCOMPARE(areas.rooms.size(), home.areaCount + 1);

        const MappedStates result = mapStates(states, areas, {}, *HATimestamp::parse(u"2025-06-01T12:00:00Z"), u"°C"_s);
        QVERIFY(result.devices.size() > entities / 2);
        QVERIFY(!result.scenes.isEmpty());
        QVERIFY(isSorted(result.devices));

        QSet<QString> roomIds;
        for (const HARoom &room : areas.rooms)
            roomIds.insert(room.id);
        int placedByName = 0;
        for (const HADeviceItem &device : result.devices) {
            QVERIFY(device.updatedAt.has_value());
            if (areas.entityToRoom.contains(device.id)) {
                QCOMPARE(device.room.id, areas.entityToRoom.value(device.id).id);
            } else if (!device.room.isUnassigned()) {
                // Only climate devices and scripts are placed by their name.
                QVERIFY(device.domain == HADomain::Climate || device.domain == HADomain::Script);
                QVERIFY(roomIds.contains(device.room.id));
                ++placedByName;
            }
        }
        QVERIFY(placedByName > 0);

        // Live updates: each device takes its entity's next state; the
        // state it was built from then counts as older and is refused.
        QHash<QString, QJsonObject> stateById;
        for (const QJsonValue &value : states)
            stateById.insert(value.toObject().value("entity_id").toString(), value.toObject());
        int step = 0;
        for (HADeviceItem device : result.devices) {
            const QJsonObject original = stateById.value(device.id);
            const QJsonObject next = SyntheticHome::nextState(original, ++step + 86400 * 30);
            applyStateUpdate(next, device);
            QVERIFY(device.updatedAt.has_value());
            QCOMPARE(device.updatedAt, HATimestamp::parse(next.value("last_updated").toString()));
            QCOMPARE(device.rawState, next.value("state").toString());
            const HADeviceItem updated = device;
            applyStateUpdate(original, device);
            QCOMPARE(device, updated);
        }
    }
};

QTEST_GUILESS_MAIN(TestMapperSamples)
#include "tst_mappersamples.moc"
