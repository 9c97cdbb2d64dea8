// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestData.h"
#include "model/HAEntityMapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The symbol of the device the entity gives; empty when it gives none.
QString deviceSymbol(const QString &entityId, const QString &state, const QJsonObject &attrs)
{
    // Devices are made one at a time, with the room left unassigned, so only the id, the state and
    // the attributes can influence the symbol.
    const auto device = HAEntityMapper::makeDevice(entityId, state, attrs, HARoom::unassigned());
    return device ? device->iconSystemName : QString();
}

// For the tests in which the name or the id alone decides: the state is fixed at "on" and the
// friendly name is the only attribute.
QString deviceSymbol(const QString &entityId, const QString &friendlyName)
{
    return deviceSymbol(entityId, u"on"_s, QJsonObject{{u"friendly_name"_s, friendlyName}});
}

// Scenes are read from the result of mapStates, so a single scene is wrapped in a list of states
// the way a full reply would carry it. If the mapper yields no scene, the result is an empty
// string, which matches none of the symbols in the table.
QString sceneSymbol(const QString &entityId, const QString &friendlyName)
{
    const QJsonArray states{QJsonObject{{u"entity_id"_s, entityId},
                                        {u"state"_s, u"unknown"_s},
                                        {u"attributes"_s, QJsonObject{{u"friendly_name"_s, friendlyName}}}}};
    const auto mapped = HAEntityMapper::mapStates(states, {}, {}, HATimestamp(), u"°C"_s);
    return mapped.scenes.isEmpty() ? QString() : mapped.scenes.front().iconSystemName;
}

// Recognises a television by the symbol it was given. Switches can get the same symbol, as "TV
// Sala" does, so the answer means something only for media_player ids.
bool isTV(const QString &entityId, const QJsonObject &attrs)
{
    return deviceSymbol(entityId, u"off"_s, attrs) == u"tv.fill"_s;
}

} // namespace

// The symbols the mapper gives scenes and devices, and which media players
// it takes for televisions.
class TestEntityIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The name and the id are both searched for keywords, and where several rows of keywords
    // match, the earlier one wins. "sparkles" is what a scene gets when nothing matches.
    void sceneIcon_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        // "noite" leads to the moon only as part of "boa noite" or "boa_noite", so this scene
        // falls through to the default.
        QTest::newRow("filme and noite alone match nothing") << u"scene.filme_noite"_s << u"Filme"_s << u"sparkles"_s;
        QTest::newRow("Boa Noite by the name") << u"scene.x"_s << u"Boa Noite"_s << u"moon.stars.fill"_s;
        // The name "Deitar" matches nothing, so the symbol can come only from the id, where the
        // words are joined by an underscore.
        QTest::newRow("boa_noite by the id") << u"scene.boa_noite"_s << u"Deitar"_s << u"moon.stars.fill"_s;
        QTest::newRow("Jantar Night: dinner row before night row")
            << u"scene.x"_s << u"Jantar Night"_s << u"fork.knife"_s;
        // Keywords match inside words: "Office" begins with "off" and so gets the symbol of the
        // scenes that switch things off. In the next row "Home" is found first and hides that
        // match, so swapping the two rows of keywords would change its symbol.
        QTest::newRow("office contains off") << u"scene.x"_s << u"Office"_s << u"lightbulb.slash.fill"_s;
        QTest::newRow("Home Office: home row before off row") << u"scene.x"_s << u"Home Office"_s << u"house.fill"_s;
        QTest::newRow("Movie Time from the samples")
            << u"scene.movie_time"_s << u"Movie Time"_s << u"film.stack.fill"_s;
        QTest::newRow("Good Morning matches nothing") << u"scene.good_morning"_s << u"Good Morning"_s << u"sparkles"_s;
        QTest::newRow("All Off") << u"scene.all_off"_s << u"All Off"_s << u"lightbulb.slash.fill"_s;
        QTest::newRow("Work from the name") << u"scene.x"_s << u"Deep Work"_s << u"desktopcomputer"_s;
        QTest::newRow("Relax") << u"scene.relax"_s << u"Relax"_s << u"sofa.fill"_s;
        QTest::newRow("Sair de casa") << u"scene.sair_de_casa"_s << u"Sair de casa"_s << u"lock.fill"_s;
        QTest::newRow("upper case is folded") << u"scene.x"_s << u"CINEMA"_s << u"film.stack.fill"_s;
    }

    void sceneIcon()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QCOMPARE(sceneSymbol(id, name), symbol);
    }

    void lightIcon_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        // "Abajur" and "Quarto" each match a row of their own, and the lamp row has to come first.
        // "Office Desk Lamp" below checks the same precedence against the desk row, which "Office
        // Ceiling" reaches because it names no lamp.
        QTest::newRow("Abajur do Quarto: lamp row before bedroom row")
            << u"light.abajur"_s << u"Abajur do Quarto"_s << u"lamp.table.fill"_s;
        // The name "Fita" gives no hint, so the match comes from the id.
        QTest::newRow("luz_de_fundo in the id") << u"light.luz_de_fundo_tv"_s << u"Fita"_s << u"switch.2"_s;
        QTest::newRow("Office Desk Lamp: lamp before desk")
            << u"light.office_desk_lamp"_s << u"Office Desk Lamp"_s << u"lamp.table.fill"_s;
        QTest::newRow("spotlights") << u"light.kitchen_spotlights"_s << u"Kitchen spotlights"_s
                                    << u"light.recessed.fill"_s;
        QTest::newRow("Office Ceiling") << u"light.office_ceiling"_s << u"Office Ceiling"_s << u"lamp.desk.fill"_s;
        // This row and the next spell the same word in two ways: with a single accented letter,
        // and with a plain o followed by the combining accent U+0301. Both have to match, so a raw
        // comparison of code points would not be enough.
        QTest::newRow("accented escritório") << u"light.x"_s << u"Luz Escritório"_s << u"lamp.desk.fill"_s;
        QTest::newRow("decomposed escritório") << u"light.x"_s << u"Luz Escrito\u0301rio"_s << u"lamp.desk.fill"_s;
        QTest::newRow("Bedroom Lights") << u"light.bedroom_group"_s << u"Bedroom Lights"_s << u"bed.double.fill"_s;
        QTest::newRow("Garden Path Lights fall back")
            << u"light.garden_path"_s << u"Garden Path Lights"_s << u"lightbulb.fill"_s;
    }

    void lightIcon()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QCOMPARE(deviceSymbol(id, name), symbol);
    }

    // The id is always switch.x, which contains no keyword, so the name alone decides. Names that
    // mention neither a television nor a light get the outlet symbol.
    void switchIcon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("TV Sala") << u"TV Sala"_s << u"tv.fill"_s;
        QTest::newRow("Luz da Cozinha") << u"Luz da Cozinha"_s << u"lightbulb.2.fill"_s;
        QTest::newRow("Bomba") << u"Bomba"_s << u"poweroutlet.type.b.fill"_s;
        QTest::newRow("Porch Light") << u"Porch Light"_s << u"lightbulb.2.fill"_s;
        QTest::newRow("Coffee Machine") << u"Coffee Machine"_s << u"poweroutlet.type.b.fill"_s;
        QTest::newRow("Garden Pump") << u"Garden Pump"_s << u"poweroutlet.type.b.fill"_s;
    }

    void switchIcon()
    {
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QCOMPARE(deviceSymbol(u"switch.x"_s, name), symbol);
    }

    // A television can be recognised by its device class, its name or its id. Keywords match
    // inside words here too, so "Firebox" counts through "fire" and "Estv" through "tv".
    void tvDevice_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("attrs");
        QTest::addColumn<bool>("isTV");
        const QJsonObject none;
        QTest::newRow("fire inside a word") << u"media_player.a"_s << u"Den Firebox"_s << none << true;
        QTest::newRow("tv inside a longer word") << u"media_player.a"_s << u"Estv"_s << none << true;
        QTest::newRow("Living Room Streaming Stick")
            << u"media_player.a"_s << u"Living Room Streaming Stick"_s << none << true;
        QTest::newRow("tv in the id only") << u"media_player.bedroom_tv"_s << u"Bedroom"_s << none << true;
        // Neither the id nor the name "Den" hints at a television, so only the class can decide,
        // and its case must not matter.
        QTest::newRow("class TV in capitals")
            << u"media_player.a"_s << u"Den"_s << QJsonObject{{u"device_class"_s, u"TV"_s}} << true;
        QTest::newRow("class speaker is not a TV")
            << u"media_player.a"_s << u"Kitchen Speaker"_s << QJsonObject{{u"device_class"_s, u"speaker"_s}} << false;
        // With the number 1 as its class, the player is judged by its name and id alone, and those
        // match nothing.
        QTest::newRow("a non-text class is ignored")
            << u"media_player.a"_s << u"Den"_s << QJsonObject{{u"device_class"_s, 1}} << false;
        QTest::newRow("a speaker") << u"media_player.kitchen_speaker"_s << u"Kitchen Speaker"_s << none << false;
    }

    void tvDevice()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QJsonObject, attrs);
        QFETCH(bool, isTV);
        // The name travels as an attribute, as it does in a real state, so it is added to the
        // row's attributes before the call.
        attrs.insert(u"friendly_name"_s, name);
        // The leading :: is needed because the fetched variable isTV hides the helper function of
        // the same name.
        QCOMPARE(::isTV(id, attrs), isTV);
    }

    // Every media player of the real-install samples: exactly the TVs and
    // the streaming dongle are televisions; speakers and groups are not.
    void tvDevicesAmongTheSamples()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        const QJsonArray states = QJsonDocument::fromJson(TestData::readSample(u"states-real.json"_s)).array();
        // A file that cannot be parsed, or that is not an array, gives an empty list. Stopping
        // here reports that directly, before the counts below fail.
        QVERIFY(!states.isEmpty());
        QSet<QString> televisions;
        int mediaPlayers = 0;
        for (const QJsonValue &value : states) {
            const QJsonObject state = value.toObject();
            const QString id = state.value(u"entity_id").toString();
            // Other domains are left out because the helper looks only at the symbol, and a switch
            // named after a television would enter the set too.
            if (!id.startsWith(u"media_player."_s))
                continue;
            ++mediaPlayers;
            // The helper always passes "off" as the state, so the result does not depend on what a
            // player was doing when the sample was taken.
            if (isTV(id, state.value(u"attributes").toObject()))
                televisions.insert(id);
        }
        // Checks that the loop really saw the players. With four televisions expected, the other
        // eleven have to be turned down; a changed sample file needs both numbers looked at again.
        QCOMPARE(mediaPlayers, 15);
        // The parentheses around the set are required: the preprocessor would otherwise split the
        // braced list at its commas into extra macro arguments. A set is used because the order of
        // the sample file does not matter.
        QCOMPARE(televisions, (QSet<QString>{u"media_player.office_tv"_s, u"media_player.lounge_apple_tv"_s,
                                             u"media_player.bedroom_tv"_s, u"media_player.office_chromecast"_s}));
    }

    void binarySensorIcon_data()
    {
        QTest::addColumn<QString>("deviceClass");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("off");
        QTest::newRow("motion") << u"motion"_s << u"figure.walk.motion"_s << u"figure.stand"_s;
        QTest::newRow("occupancy") << u"occupancy"_s << u"figure.walk.motion"_s << u"figure.stand"_s;
        QTest::newRow("window") << u"window"_s << u"window.casement"_s << u"window.casement.closed"_s;
        // The same symbol is expected twice on purpose, so this class must not be folded into the
        // door row, whose symbol changes with the state.
        QTest::newRow("garage door: one symbol for both states")
            << u"garage_door"_s << u"door.garage.closed"_s << u"door.garage.closed"_s;
        QTest::newRow("door") << u"door"_s << u"door.left.hand.open"_s << u"door.left.hand.closed"_s;
        QTest::newRow("opening") << u"opening"_s << u"door.left.hand.open"_s << u"door.left.hand.closed"_s;
    }

    void binarySensorIcon()
    {
        QFETCH(QString, deviceClass);
        QFETCH(QString, on);
        QFETCH(QString, off);
        // There is no friendly name, and the id says nothing about the kind of sensor, so the
        // device class and the state are the only inputs that can pick the symbol.
        const QJsonObject attrs{{u"device_class"_s, deviceClass}};
        QCOMPARE(deviceSymbol(u"binary_sensor.x"_s, u"on"_s, attrs), on);
        QCOMPARE(deviceSymbol(u"binary_sensor.x"_s, u"off"_s, attrs), off);
    }
};

// No window is needed, so a core application is enough.
QTEST_GUILESS_MAIN(TestEntityIcons)
#include "tst_entityicons.moc"
