// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAAvailability.h"
#include "model/HAColorPreset.h"
#include "model/HADomain.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"
#include "model/L10n.h"
#include "model/MenuBarDisplayMode.h"
#include "model/RGBColor.h"

#include <QJsonDocument>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestValueTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    // RGBColor

    void rgbConstructionClampsEachChannel_data()
    {
        QTest::addColumn<qint64>("red");
        QTest::addColumn<qint64>("green");
        QTest::addColumn<qint64>("blue");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("-20, 300, 128 gives 0, 255, 128")
            << qint64(-20) << qint64(300) << qint64(128) << QList<qint64>{0, 255, 128};
        QTest::newRow("the edges 0 and 255 stay") << qint64(0) << qint64(255) << qint64(1) << QList<qint64>{0, 255, 1};
        QTest::newRow("int64 extremes are clamped")
            << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max() << qint64(-1)
            << QList<qint64>{0, 255, 0};
    }

    void rgbConstructionClampsEachChannel()
    {
        QFETCH(qint64, red);
        QFETCH(qint64, green);
        QFETCH(qint64, blue);
        QFETCH(QList<qint64>, expected);
        const RGBColor color(red, green, blue);
        QCOMPARE((QList<qint64>{color.red(), color.green(), color.blue()}), expected);
        QCOMPARE(color.jsonArray(), (QJsonArray{expected[0], expected[1], expected[2]}));
    }

    void rgbNamedConstants()
    {
        QCOMPARE(RGBColor::warmWhite, RGBColor(246, 178, 68));
        QCOMPARE(RGBColor::daylight, RGBColor(216, 238, 255));
        QCOMPARE(RGBColor::sunset, RGBColor(255, 118, 46));
        QCOMPARE(RGBColor::cyberpunk, RGBColor(168, 56, 255));
        QCOMPARE(RGBColor::ocean, RGBColor(28, 209, 255));
        QCOMPARE(RGBColor::climateCyan, RGBColor(50, 173, 230));
        QVERIFY(RGBColor::warmWhite != RGBColor::daylight);
    }

    void rgbDisplayColorDividesBy255()
    {
        const DisplayColor display = RGBColor(255, 0, 51).displayColor();
        QCOMPARE(display, (DisplayColor{1.0, 0.0, 0.2, 1.0}));
    }

    void rgbJsonRoundTrip()
    {
        const QJsonObject json = RGBColor::sunset.toJson();
        QCOMPARE(QJsonDocument(json).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"blue":46,"green":118,"red":255})"));
        QCOMPARE(RGBColor::fromJson(json), std::optional<RGBColor>(RGBColor::sunset));
    }

    void rgbDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<RGBColor>>("expected");
        QTest::newRow("in-range channels as they stand")
            << QByteArray(R"({"red": 1, "green": 2, "blue": 3})") << std::optional<RGBColor>(RGBColor(1, 2, 3));
        // A stored colour ends up in "rgb_color" service data, so it is
        // clamped on the way in like any constructed colour.
        QTest::newRow("out-of-range channels are clamped")
            << QByteArray(R"({"red": 999, "green": -4, "blue": 3})") << std::optional<RGBColor>(RGBColor(255, 0, 3));
        QTest::newRow("a missing channel is rejected")
            << QByteArray(R"({"red": 1, "green": 2})") << std::optional<RGBColor>();
        QTest::newRow("a text channel is rejected")
            << QByteArray(R"({"red": "1", "green": 2, "blue": 3})") << std::optional<RGBColor>();
        QTest::newRow("a fractional channel is rejected")
            << QByteArray(R"({"red": 1.5, "green": 2, "blue": 3})") << std::optional<RGBColor>();
        QTest::newRow("a channel beyond int64 is rejected")
            << QByteArray(R"({"red": 1e300, "green": 2, "blue": 3})") << std::optional<RGBColor>();
    }

    void rgbDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<RGBColor>, expected);
        QCOMPARE(RGBColor::fromJson(QJsonDocument::fromJson(json).object()), expected);
    }

    // Enumerations

    void domainRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<std::optional<HADomain>>("expected");
        QTest::newRow("media_player") << u"media_player"_s << std::optional(HADomain::MediaPlayer);
        QTest::newRow("binary_sensor") << u"binary_sensor"_s << std::optional(HADomain::BinarySensor);
        QTest::newRow("switch") << u"switch"_s << std::optional(HADomain::Switch);
        QTest::newRow("other") << u"other"_s << std::optional(HADomain::Other);
        QTest::newRow("the case name mediaPlayer is refused") << u"mediaPlayer"_s << std::optional<HADomain>();
        QTest::newRow("capitalised Light is refused") << u"Light"_s << std::optional<HADomain>();
        QTest::newRow("empty is refused") << u""_s << std::optional<HADomain>();
    }

    void domainRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(std::optional<HADomain>, expected);
        QCOMPARE(HADomains::fromRawValue(raw), expected);
        if (expected)
            QCOMPARE(HADomains::rawValue(*expected), raw);
    }

    void domainFlags()
    {
        QStringList readOnly;
        QStringList active;
        QStringList all;
        for (const HADomain domain : HADomains::allCases) {
            all << HADomains::rawValue(domain);
            if (HADomains::isReadOnly(domain))
                readOnly << HADomains::rawValue(domain);
            if (HADomains::countsAsActive(domain))
                active << HADomains::rawValue(domain);
        }
        QCOMPARE(all, (QStringList{u"light"_s, u"scene"_s, u"script"_s, u"climate"_s, u"switch"_s, u"cover"_s, u"fan"_s,
                                   u"lock"_s, u"media_player"_s, u"sensor"_s, u"binary_sensor"_s, u"other"_s}));
        QCOMPARE(readOnly, (QStringList{u"sensor"_s, u"binary_sensor"_s}));
        QCOMPARE(active, (QStringList{u"light"_s, u"climate"_s, u"switch"_s, u"fan"_s, u"media_player"_s}));
    }

    void availabilityRawValues()
    {
        QCOMPARE(HAAvailabilities::fromRawValue(u"available"), std::optional(HAAvailability::Available));
        QCOMPARE(HAAvailabilities::fromRawValue(u"unavailable"), std::optional(HAAvailability::Unavailable));
        QCOMPARE(HAAvailabilities::fromRawValue(u"unknown"), std::optional(HAAvailability::Unknown));
        QCOMPARE(HAAvailabilities::fromRawValue(u"Unknown"), std::optional<HAAvailability>());
        for (const HAAvailability availability : HAAvailabilities::allCases)
            QCOMPARE(HAAvailabilities::fromRawValue(HAAvailabilities::rawValue(availability)), availability);
    }

    void menuBarDisplayModeRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<std::optional<MenuBarDisplayMode>>("expected");
        QTest::newRow("lights") << u"lights"_s << std::optional(MenuBarDisplayMode::ActiveLights);
        QTest::newRow("power") << u"power"_s << std::optional(MenuBarDisplayMode::TotalPower);
        QTest::newRow("temp") << u"temp"_s << std::optional(MenuBarDisplayMode::PrimaryTemperature);
        QTest::newRow("both") << u"both"_s << std::optional(MenuBarDisplayMode::LightsAndPower);
        QTest::newRow("icon") << u"icon"_s << std::optional(MenuBarDisplayMode::IconOnly);
        QTest::newRow("the case name lightsAndPower is refused")
            << u"lightsAndPower"_s << std::optional<MenuBarDisplayMode>();
    }

    void menuBarDisplayModeRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(std::optional<MenuBarDisplayMode>, expected);
        QCOMPARE(MenuBarDisplayModes::fromRawValue(raw), expected);
        if (expected)
            QCOMPARE(MenuBarDisplayModes::rawValue(*expected), raw);
    }

    void menuBarDisplayModeTitlesFollowTheLanguage()
    {
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(MenuBarDisplayModes::title(MenuBarDisplayMode::LightsAndPower), u"Lights & Power (e.g. 🏠 3 • 350W)"_s);
        QCOMPARE(MenuBarDisplayModes::title(MenuBarDisplayMode::IconOnly), u"Icon Only (🏠)"_s);
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(MenuBarDisplayModes::title(MenuBarDisplayMode::LightsAndPower),
                 u"Luzes & Potência (ex: 🏠 3 • 350W)"_s);
        QCOMPARE(MenuBarDisplayModes::title(MenuBarDisplayMode::PrimaryTemperature),
                 u"Temperatura do Sensor (ex: 🏠 24°C)"_s);
        QCOMPARE(MenuBarDisplayModes::title(MenuBarDisplayMode::TotalPower), u"Sensor de potência"_s);
    }

    // HARoom

    void roomIcon_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("Sala de TV gets the TV") << u"sala_tv"_s << u"Sala de TV"_s << u"tv.fill"_s;
        QTest::newRow("dining in the name wins over living in the id")
            << u"sala_de_estar"_s << u"Sala de jantar"_s << u"fork.knife"_s;
        QTest::newRow("Quarto Casal is a bedroom") << u"quarto"_s << u"Quarto Casal"_s << u"bed.double.fill"_s;
        QTest::newRow("Hall matches nothing") << u"hall"_s << u"Hall"_s << u"house.fill"_s;
        QTest::newRow("tv inside a longer word still matches") << u"area_1"_s << u"Estv"_s << u"tv.fill"_s;
        QTest::newRow("an accented office matches") << u"area_2"_s << u"Escritório"_s << u"desktopcomputer"_s;
        QTest::newRow("upper case is folded") << u"area_3"_s << u"KITCHEN"_s << u"flame.fill"_s;
        QTest::newRow("Área de serviço is the laundry")
            << u"area_de_servico"_s << u"Área de serviço"_s << u"washer.fill"_s;
        // The same words with the accent as a separate combining mark (NFD),
        // as some keyboards and imported files write them.
        QTest::newRow("a decomposed escritório matches")
            << u"area_4"_s << u"Escrito\u0301rio"_s << u"desktopcomputer"_s;
        QTest::newRow("a decomposed serviço matches") << u"area_5"_s << u"Servic\u0327o"_s << u"washer.fill"_s;
        QTest::newRow("garage") << u"garagem"_s << u"Garagem"_s << u"car.fill"_s;
        QTest::newRow("bathroom") << u"bath"_s << u"Bathroom"_s << u"shower.fill"_s;
        QTest::newRow("favourites whatever the name") << u"__favorites__"_s << u"Kitchen"_s << u"star.fill"_s;
        QTest::newRow("unassigned whatever the name") << u"__unassigned__"_s << u"TV"_s << u"tray.fill"_s;
    }

    void roomIcon()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QCOMPARE((HARoom{id, name}).iconSystemName(), symbol);
    }

    void pseudoRoomNamesFollowTheCurrentLanguage()
    {
        L10n::setForcedLanguage(u"pt"_s);
        const HARoom favoritesInPortuguese = HARoom::favorites();
        const HARoom unassignedInPortuguese = HARoom::unassigned();
        QCOMPARE(favoritesInPortuguese.name, u"Favoritos"_s);
        QCOMPARE(unassignedInPortuguese.name, u"Sem cômodo"_s);

        L10n::setForcedLanguage(u"en"_s);
        // Names captured at creation stay; displayName follows the language.
        QCOMPARE(favoritesInPortuguese.name, u"Favoritos"_s);
        QCOMPARE(favoritesInPortuguese.displayName(), u"Favorites"_s);
        QCOMPARE(unassignedInPortuguese.displayName(), u"No room"_s);
        QCOMPARE(HARoom::favorites().name, u"Favorites"_s);
        QCOMPARE((HARoom{u"__favorites__"_s, u"anything"_s}).displayName(), u"Favorites"_s);
        QCOMPARE((HARoom{u"sala"_s, u"Sala"_s}).displayName(), u"Sala"_s);

        // The two copies are different values but the same room.
        QVERIFY(favoritesInPortuguese != HARoom::favorites());
        QVERIFY(favoritesInPortuguese.sameRoom(HARoom::favorites()));
        QVERIFY(favoritesInPortuguese.isFavorites());
        QVERIFY(unassignedInPortuguese.isUnassigned());
        QVERIFY(unassignedInPortuguese.isPseudoRoom());
    }

    void roomEqualityIsOverIdAndName()
    {
        const HARoom sala{u"sala"_s, u"Sala"_s};
        const HARoom renamed{u"sala"_s, u"Sala de estar"_s};
        QVERIFY(sala != renamed);
        QVERIFY(sala.sameRoom(renamed));
        QVERIFY(!sala.sameRoom(HARoom{u"cozinha"_s, u"Sala"_s}));
        QCOMPARE(sala, (HARoom{u"sala"_s, u"Sala"_s}));
        const QSet<HARoom> rooms{sala, renamed, HARoom{u"sala"_s, u"Sala"_s}};
        QCOMPARE(rooms.size(), 2);
    }

    // HAColorPreset

    void defaultPresetsInBothLanguages()
    {
        L10n::setForcedLanguage(u"pt"_s);
        const QList<HAColorPreset> portuguese = HAColorPreset::defaultPresets();
        L10n::setForcedLanguage(u"en"_s);
        const QList<HAColorPreset> english = HAColorPreset::defaultPresets();

        QCOMPARE(portuguese.size(), 5);
        QCOMPARE(english.size(), 5);
        QStringList ptNames;
        QStringList enNames;
        for (qsizetype i = 0; i < 5; ++i) {
            QCOMPARE(portuguese[i].id, english[i].id);
            QCOMPARE(portuguese[i].rgb, english[i].rgb);
            QCOMPARE(portuguese[i].kelvin, english[i].kelvin);
            QCOMPARE(portuguese[i].subtitle, english[i].subtitle);
            ptNames << portuguese[i].name;
            enNames << english[i].name;
        }
        QCOMPARE(ptNames,
                 (QStringList{u"Branco\nQuente"_s, u"Luz do Dia"_s, u"Pôr do Sol"_s, u"Cyberpunk"_s, u"Oceano"_s}));
        QCOMPARE(enNames, (QStringList{u"Warm\nWhite"_s, u"Daylight"_s, u"Sunset"_s, u"Cyberpunk"_s, u"Ocean"_s}));

        const HAColorPreset warm = english[0];
        QCOMPARE(warm.id, u"warm_2700"_s);
        QCOMPARE(warm.subtitle, std::optional<QString>(u"2700K"_s));
        QCOMPARE(warm.rgb, RGBColor::warmWhite);
        QCOMPARE(warm.kelvin, std::optional<qint64>(2700));
        QCOMPARE(english[1].id, u"daylight_5000"_s);
        QCOMPARE(english[1].kelvin, std::optional<qint64>(5000));
        QCOMPARE(english[1].subtitle, std::optional<QString>(u"5000K"_s));
        for (const qsizetype i : {2, 3, 4}) {
            QVERIFY(!english[i].kelvin);
            QVERIFY(!english[i].subtitle);
        }
        QCOMPARE(english[2].rgb, RGBColor::sunset);
        QCOMPARE(english[3].rgb, RGBColor::cyberpunk);
        QCOMPARE(english[4].rgb, RGBColor::ocean);
        QCOMPARE(english[4].displayColor(), RGBColor::ocean.displayColor());
        QVERIFY(portuguese[0] != english[0]);
    }

    // HASceneItem

    void sceneEqualityIncludesTheActivationTime()
    {
        const HASceneItem scene{.id = u"scene.cinema"_s, .name = u"Cinema"_s, .iconSystemName = u"film.stack.fill"_s};
        QVERIFY(!scene.isActive);
        QVERIFY(!scene.lastActivated);
        QVERIFY(scene.memberEntityIds.isEmpty());

        HASceneItem activated = scene;
        activated.lastActivated = HATimestamp::fromMicroseconds(1'700'000'000'000'000);
        QVERIFY(activated != scene);
        HASceneItem same = activated;
        QCOMPARE(same, activated);
        same.memberEntityIds = {u"light.sala"_s};
        QVERIFY(same != activated);
    }
};

QTEST_GUILESS_MAIN(TestValueTypes)
#include "tst_valuetypes.moc"
