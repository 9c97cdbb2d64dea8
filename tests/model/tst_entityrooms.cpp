// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAEntityRooms.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const HARoom kSala{u"sala"_s, u"Sala"_s};
const HARoom kCozinha{u"cozinha"_s, u"Cozinha"_s};
const HARoom kQuarto{u"quarto"_s, u"Quarto"_s};

QStringList roomIds(const QList<HARoom> &rooms)
{
    QStringList ids;
    for (const HARoom &room : rooms)
        ids << room.id;
    return ids;
}

} // namespace

class TestEntityRooms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anEntityGivenTwiceBelongsToTheLastRoom()
    {
        const HAEntityRooms rooms{{u"light.a"_s, kSala},   {u"light.b"_s, kSala},   {u"light.a"_s, kCozinha},
                                  {u"light.c"_s, kQuarto}, {u"light.a"_s, kQuarto}, {u"light.b"_s, kCozinha}};
        QCOMPARE(rooms.size(), 3);
        QCOMPARE(rooms.value(u"light.a"), kQuarto);
        QCOMPARE(rooms.value(u"light.b"), kCozinha);
        QCOMPARE(rooms.value(u"light.c"), kQuarto);
        // Sala no longer holds an entity, so name matching does not offer it
        // from here.
        QCOMPARE(roomIds(rooms.rooms()), (QStringList{u"cozinha"_s, u"quarto"_s}));
    }

    // Rooms are told apart by id: the first room given with an id stands for
    // a later one with the same id and another name.
    void aRoomIdGivenUnderTwoNamesIsTheFirstRoom()
    {
        const HARoom salaRenamed{u"sala"_s, u"Sala nova"_s};
        const HAEntityRooms rooms{
            {u"light.a"_s, kSala}, {u"light.b"_s, kCozinha}, {u"light.c"_s, salaRenamed}, {u"light.b"_s, salaRenamed}};
        QCOMPARE(rooms.value(u"light.a"), kSala);
        QCOMPARE(rooms.value(u"light.b"), kSala);
        QCOMPARE(rooms.value(u"light.c"), kSala);
        QCOMPARE(rooms.rooms(), QList<HARoom>{kSala});
    }

    void idsMatchExactly_data()
    {
        QTest::addColumn<QString>("entityId");
        QTest::addColumn<QString>("roomId");
        QTest::newRow("a placed id") << u"sensor.temperatura_sala"_s << u"sala"_s;
        QTest::newRow("an id beyond ASCII") << u"light.lâmpada_ção"_s << u"cozinha"_s;
        QTest::newRow("an id outside the basic plane") << u"switch.🎄"_s << u"quarto"_s;
        QTest::newRow("an id with a lone surrogate") << QString(u"light.x"_s + QChar(0xd800)) << u"sala"_s;
        QTest::newRow("the id with its lone surrogate replaced is another id")
            << QString(u"light.x"_s + QChar(0xfffd)) << QString();
        QTest::newRow("another case is another id") << u"Sensor.temperatura_sala"_s << QString();
        QTest::newRow("a prefix is another id") << u"sensor.temperatura"_s << QString();
        QTest::newRow("a longer id is another id") << u"sensor.temperatura_sala_2"_s << QString();
        QTest::newRow("the empty id is not placed") << QString() << QString();
    }

    void idsMatchExactly()
    {
        QFETCH(QString, entityId);
        QFETCH(QString, roomId);
        const HAEntityRooms rooms{{u"sensor.temperatura_sala"_s, kSala},
                                  {u"light.lâmpada_ção"_s, kCozinha},
                                  {u"switch.🎄"_s, kQuarto},
                                  {u"light.x"_s + QChar(0xd800), kSala}};
        QCOMPARE(rooms.size(), 4);
        QCOMPARE(rooms.contains(entityId), !roomId.isNull());
        QCOMPARE(rooms.value(entityId, HARoom::unassigned()).id, roomId.isNull() ? HARoom::unassignedId : roomId);
    }

    // Thousands of entities: every one is found in its own room, and the
    // pairs give back what went in.
    void manyEntities()
    {
        const QList<HARoom> areas{kSala, kCozinha, kQuarto};
        HAEntityRooms::Builder builder;
        QHash<QString, HARoom> expected;
        for (int i = 0; i < 5000; ++i) {
            const QString id = u"sensor.entity_%1"_s.arg(i);
            const HARoom &room = areas.at(i % areas.size());
            builder.add(id, room);
            expected.insert(id, room);
        }
        const HAEntityRooms rooms = builder.finish();
        QCOMPARE(rooms.size(), 5000);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(rooms.value(it.key()), it.value());
        QVERIFY(!rooms.contains(u"sensor.entity_5000"));
        QHash<QString, HARoom> given;
        for (const auto &[id, room] : rooms.pairs())
            given.insert(id, room);
        QCOMPARE(given, expected);
    }

    void copiesAndTheEmptyMap()
    {
        const HAEntityRooms empty;
        QVERIFY(empty.isEmpty());
        QVERIFY(!empty.find(u"light.a"));
        QVERIFY(empty.rooms().isEmpty());
        HAEntityRooms copy = HAEntityRooms{{u"light.a"_s, kSala}};
        const HAEntityRooms kept = copy;
        copy = {};
        QCOMPARE(kept.value(u"light.a"), kSala);
        QVERIFY(!copy.contains(u"light.a"));
    }
};

QTEST_GUILESS_MAIN(TestEntityRooms)
#include "tst_entityrooms.moc"
