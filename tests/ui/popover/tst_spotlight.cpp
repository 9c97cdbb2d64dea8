// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/L10n.h"
#include "ui/popover/SpotlightEngine.h"
#include "ui/popover/SpotlightLevel.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = SpotlightAction::Kind;

namespace {

// Checks how the spotlight turns typed text into actions, how a level is read from a word, and
// what an action is called and reaches. The queries run over the small home built below:
// SpotlightEngine::actions() gets the text with the devices, rooms and scenes, and describe()
// turns the result into lines to compare. A query is either a whole turn-off phrase, a name
// followed by a level, or else a scene search. The names and the order in the home are part of the
// expected results.
const HARoom kLiving{u"living"_s, u"Sala de Estar"_s};
const HARoom kDining{u"dining"_s, u"Sala de Jantar"_s};
const HARoom kKitchen{u"kitchen"_s, u"Cozinha"_s};

// Gives a light that a level search offers; home() then changes one field of some of them to take
// each out of the results for a single reason.
HADeviceItem light(const QString &id, const QString &name, const HARoom &room)
{
    HADeviceItem device = HADeviceItem::baseRecord(id, name, HADomain::Light, room, u"lightbulb.fill"_s, true);
    device.supportsBrightness = true;
    device.rawState = u"on"_s;
    return device;
}

// A small home whose names exercise every matching rule: lights that may and
// may not be dimmed from the spotlight, and scenes with accents and numbers.
struct Home {
    QList<HARoom> rooms;
    QList<HADeviceItem> devices;
    QList<HASceneItem> scenes;
};

Home home()
{
    Home home;
    // The order counts, as matching rooms are listed in it. The favourites are included so that
    // the engine itself has to leave them out.
    home.rooms = {HARoom::favorites(), kLiving, kDining, kKitchen, HARoom::unassigned()};

    HADeviceItem opening = light(u"light.sala_cortina"_s, u"Sala Cortina"_s, kLiving);
    opening.rawState = u"opening"_s;
    HADeviceItem unavailable = light(u"light.sala_abajur"_s, u"Sala Abajur"_s, kLiving);
    unavailable.availability = HAAvailability::Unavailable;
    HADeviceItem notDimmable = light(u"light.sala_fita"_s, u"Sala Fita"_s, kLiving);
    notDimmable.supportsBrightness = false;
    // supportsBrightness stays true from light(), so only the domain keeps this device out of the
    // level search.
    HADeviceItem socket = light(u"switch.sala_tomada"_s, u"Sala Tomada"_s, kLiving);
    socket.domain = HADomain::Switch;
    HADeviceItem loose = light(u"light.hall"_s, u"Hall"_s, HARoom::unassigned());

    // Keep the order: results and target ids are expected in it, and a test below takes the sofa
    // by its index, 5.
    home.devices = {light(u"light.luz_sala"_s, u"Luz Sala"_s, kLiving),
                    opening,
                    unavailable,
                    notDimmable,
                    socket,
                    light(u"light.sofa"_s, u"Sofá"_s, kLiving),
                    light(u"light.cozinha"_s, u"Cozinha"_s, kKitchen),
                    loose};

    // Cozinha is also the name of a room and a light, and two names contain numbers, so the scenes
    // show where a scene search ends and a level search begins.
    home.scenes = {HASceneItem{.id = u"scene.cozinha"_s, .name = u"Cozinha"_s},
                   HASceneItem{.id = u"scene.cafe"_s, .name = u"Café da manhã"_s},
                   HASceneItem{.id = u"scene.top50"_s, .name = u"Top 50"_s},
                   HASceneItem{.id = u"scene.leitura"_s, .name = u"Leitura 101"_s},
                   HASceneItem{.id = u"scene.lights_out"_s, .name = u"Turn Off All Lights"_s}};
    return home;
}

// One line per action, so that a failing row shows which targets differ.
QStringList describe(const QList<SpotlightAction> &actions)
{
    QStringList lines;
    for (const SpotlightAction &action : actions) {
        switch (action.kind) {
        case Kind::RunScene:
            lines.append(u"scene "_s + action.targetId);
            break;
        case Kind::SetBrightness:
            lines.append(u"light "_s + action.targetId + u" "_s + QString::number(action.level));
            // QString::number() drops trailing zeros in its default format: 100.0 becomes 100 and
            // 12.5 stays 12.5.
            break;
        case Kind::RoomBrightness:
            lines.append(u"room "_s + action.targetId + u" "_s + QString::number(action.level));
            break;
        case Kind::TurnOffAll:
            lines.append(u"turn off all"_s);
            break;
        }
    }
    return lines;
}

} // namespace

class TestSpotlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void actions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        const QStringList off{u"turn off all"_s};
        const QStringList none;
        const QStringList sofa100{u"light light.sofa 100"_s};

        QTest::newRow("Turn Off All in capitals") << u"en"_s << u"Turn Off All"_s << off;
        QTest::newRow("APAGAR TUDO in capitals") << u"en"_s << u"APAGAR TUDO"_s << off;
        QTest::newRow("desligar tudo with blanks around it") << u"pt"_s << u"  desligar tudo  "_s << off;
        QTest::newRow("off all") << u"en"_s << u"off all"_s << off;
        // The phrase must be the whole query. With a word after it, the text is looked up among
        // the scenes and finds Turn Off All Lights.
        QTest::newRow("turn off all lights is a scene search")
            << u"en"_s << u"turn off all lights"_s << QStringList{u"scene scene.lights_out"_s};
        // Blanks inside the text are not merged here: the phrase no longer fits, and neither does
        // the scene name, which has single blanks.
        QTest::newRow("turn off all with two blanks inside is a scene search") << u"en"_s << u"turn  off all"_s << none;

        // Of the five devices with Sala in their name four drop out: one opening, one unavailable,
        // one without brightness and one socket. Both rooms match and come first.
        const QStringList sala50{u"room living 50"_s, u"room dining 50"_s, u"light light.luz_sala 50"_s};
        QTest::newRow("sala 50: rooms first, then only the dimmable, available, settled lights")
            << u"en"_s << u"sala 50"_s << sala50;
        QTest::newRow("two blanks between the words read as one") << u"en"_s << u"sala  50"_s << sala50;
        QTest::newRow("room name in capitals") << u"en"_s << u"SALA DE ESTAR 50"_s << QStringList{u"room living 50"_s};
        QTest::newRow("comma decimal 12,5") << u"pt"_s << u"sofa 12,5"_s << QStringList{u"light light.sofa 12.5"_s};
        QTest::newRow("point decimal 12.5") << u"en"_s << u"sofa 12.5"_s << QStringList{u"light light.sofa 12.5"_s};
        QTest::newRow("accent typed or not") << u"en"_s << u"SOFÁ 30"_s << QStringList{u"light light.sofa 30"_s};
        QTest::newRow("level 0 is accepted") << u"en"_s << u"sofa 0"_s << QStringList{u"light light.sofa 0"_s};
        QTest::newRow("level 100 is accepted") << u"en"_s << u"sofa 100"_s << sofa100;
        QTest::newRow("1e2 reads as 100") << u"en"_s << u"sofa 1e2"_s << sofa100;
        // A number outside 0 to 100 is not clamped. It makes the whole text a scene search, where
        // sofa 101 finds nothing and leitura 101, in the next row, finds its scene.
        QTest::newRow("101 is a scene search, matching nothing here") << u"en"_s << u"sofa 101"_s << none;
        QTest::newRow("101 is a scene search, finding a scene")
            << u"en"_s << u"leitura 101"_s << QStringList{u"scene scene.leitura"_s};
        QTest::newRow("-5 is a scene search") << u"en"_s << u"sofa -5"_s << none;
        QTest::newRow("abc is a scene search") << u"en"_s << u"sofa abc"_s << none;
        QTest::newRow("nan is not a level") << u"en"_s << u"sofa nan"_s << none;
        QTest::newRow("NaN in capitals is not a level") << u"en"_s << u"sofa NaN"_s << none;
        QTest::newRow("infinity is not a level") << u"en"_s << u"sofa inf"_s << none;
        QTest::newRow("a level with a percent sign is not a level") << u"en"_s << u"sofa 50%"_s << none;
        // A level needs a name before it. Alone, 50 is plain text and finds Top 50, while top 50
        // in the next row is a level search, which looks at rooms and lights only.
        QTest::newRow("50 alone is a scene search") << u"en"_s << u"50"_s << QStringList{u"scene scene.top50"_s};
        QTest::newRow("a level with no match lists nothing, no scene fallback") << u"en"_s << u"top 50"_s << none;
        QTest::newRow("favorites never offered in English") << u"en"_s << u"favorites 30"_s << none;
        QTest::newRow("favoritos never offered in Portuguese") << u"pt"_s << u"favoritos 30"_s << none;
        // The unassigned room is matched by its name in the language in force, so each language
        // finds it only under its own words; the id listed is the same in both.
        QTest::newRow("no room in English") << u"en"_s << u"no room 40"_s << QStringList{u"room __unassigned__ 40"_s};
        QTest::newRow("sem comodo in Portuguese")
            << u"pt"_s << u"sem comodo 40"_s << QStringList{u"room __unassigned__ 40"_s};
        QTest::newRow("sem comodo in English finds nothing") << u"en"_s << u"sem comodo 40"_s << none;
        QTest::newRow("no room in Portuguese finds nothing") << u"pt"_s << u"no room 40"_s << none;
        // Without a level neither rooms nor lights are searched, though both have a Cozinha.
        QTest::newRow("cozinha: the scene, not the light of that name")
            << u"en"_s << u"cozinha"_s << QStringList{u"scene scene.cozinha"_s};
        QTest::newRow("COZINHA in capitals") << u"en"_s << u"COZINHA"_s << QStringList{u"scene scene.cozinha"_s};
        QTest::newRow("zinh, a substring") << u"en"_s << u"zinh"_s << QStringList{u"scene scene.cozinha"_s};
        // Case and accents are ignored on both sides: cafe finds Café, and CAFÉ DA MANHÃ finds
        // Café da manhã.
        QTest::newRow("cafe finds Café") << u"en"_s << u"cafe"_s << QStringList{u"scene scene.cafe"_s};
        QTest::newRow("CAFÉ DA MANHÃ finds it too")
            << u"en"_s << u"CAFÉ DA MANHÃ"_s << QStringList{u"scene scene.cafe"_s};
        QTest::newRow("nothing matches") << u"en"_s << u"xyz"_s << none;
        // Any name contains the empty text, so a bare substring search would list all five scenes
        // here; an empty query has to be stopped first.
        QTest::newRow("empty") << u"en"_s << QString() << none;
        QTest::newRow("blanks and line breaks only") << u"en"_s << u"  \n\t "_s << none;
    }

    void actions()
    {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        L10n::setForcedLanguage(language);
        // Built after the language is set, so that the pseudo rooms in it are made under the
        // language of the row.
        const Home h = home();
        QCOMPARE(describe(SpotlightEngine::actions(query, h.devices, h.rooms, h.scenes)), expected);
    }

    // The word must be a number from 0 to 100 from its first character to its last. Comma and
    // point both mark decimals, and there is no grouping.
    void level_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<std::optional<double>>("level");
        const std::optional<double> none;
        QTest::newRow("50") << u"50"_s << std::optional(50.0);
        QTest::newRow("comma decimal") << u"12,5"_s << std::optional(12.5);
        QTest::newRow("point decimal") << u"12.5"_s << std::optional(12.5);
        QTest::newRow("leading point") << u".5"_s << std::optional(0.5);
        QTest::newRow("plus sign") << u"+50"_s << std::optional(50.0);
        // -0.0 equals 0.0, so it passes the lower limit, and the comparison accepts a zero of
        // either sign.
        QTest::newRow("negative zero is zero") << u"-0"_s << std::optional(-0.0);
        QTest::newRow("exponent") << u"1e2"_s << std::optional(100.0);
        QTest::newRow("comma before an exponent") << u"1,e2"_s << std::optional(100.0);
        QTest::newRow("hexadecimal, as the C library reads it") << u"0x10"_s << std::optional(16.0);
        QTest::newRow("101") << u"101"_s << none;
        QTest::newRow("100.0001") << u"100.0001"_s << none;
        QTest::newRow("-5") << u"-5"_s << none;
        QTest::newRow("1e3") << u"1e3"_s << none;
        // NaN is neither below 0 nor above 100, so a check that only refuses those two would
        // accept it.
        QTest::newRow("nan") << u"nan"_s << none;
        QTest::newRow("NAN") << u"NAN"_s << none;
        QTest::newRow("inf") << u"inf"_s << none;
        QTest::newRow("abc") << u"abc"_s << none;
        QTest::newRow("trailing text") << u"50%"_s << none;
        QTest::newRow("two commas") << u"12,5,0"_s << none;
        QTest::newRow("thousands grouping") << u"1.000,5"_s << none;
        QTest::newRow("full-width digits") << u"５０"_s << none;
        // A reader that works on C strings stops at the NUL and would see 50. The literal keeps
        // its full length, so the rest of the word must be noticed and refused.
        QTest::newRow("an embedded NUL ends nothing early") << QString(u"50\u0000 9"_s) << none;
        QTest::newRow("empty") << QString() << none;
    }

    void level()
    {
        QFETCH(QString, word);
        QFETCH(std::optional<double>, level);
        // Optionals are compared with ==, so the level must match exactly, without the tolerance
        // QCOMPARE has for plain doubles.
        QCOMPARE(SpotlightLevel::parse(word), level);
    }

    void titles_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<SpotlightAction>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");

        const HASceneItem cafe{.id = u"scene.cafe"_s, .name = u"Café da manhã"_s};
        const HADeviceItem sofa = light(u"light.sofa"_s, u"Sofá"_s, kLiving);
        QTest::newRow("scene en") << u"en"_s << SpotlightAction::runScene(cafe)
                                  << u"Activate scene: \u2068Café da manhã\u2069"_s << u"sparkles"_s;
        QTest::newRow("scene pt") << u"pt"_s << SpotlightAction::runScene(cafe)
                                  << u"Executar cena: \u2068Café da manhã\u2069"_s << u"sparkles"_s;
        // The title cuts the fraction off and does not round, so 99.99 in the next row does not
        // show as 100.
        QTest::newRow("light en, 12.5 shows 12") << u"en"_s << SpotlightAction::setBrightness(sofa, 12.5)
                                                 << u"Set \u2068Sofá\u2069 to 12%"_s << u"slider.horizontal.3"_s;
        QTest::newRow("light pt, 99.99 shows 99") << u"pt"_s << SpotlightAction::setBrightness(sofa, 99.99)
                                                  << u"Definir \u2068Sofá\u2069 para 99%"_s << u"slider.horizontal.3"_s;
        QTest::newRow("room en") << u"en"_s << SpotlightAction::roomBrightness(kLiving, 50)
                                 << u"Room: \u2068Sala de Estar\u2069 → 50%"_s << u"house.fill"_s;
        QTest::newRow("room pt, 100") << u"pt"_s << SpotlightAction::roomBrightness(kLiving, 100)
                                      << u"Cômodo: \u2068Sala de Estar\u2069 → 100%"_s << u"house.fill"_s;
        // Built while English was chosen: the title follows the language it is read in.
        QTest::newRow("no room named in the language of reading")
            << u"pt"_s << SpotlightAction::roomBrightness(HARoom{HARoom::unassignedId, u"No room"_s}, 40)
            << u"Cômodo: \u2068Sem cômodo\u2069 → 40%"_s << u"house.fill"_s;
        QTest::newRow("turn off all en") << u"en"_s << SpotlightAction::turnOffAll() << u"Turn off all lights"_s
                                         << u"lightbulb.slash"_s;
        QTest::newRow("turn off all pt") << u"pt"_s << SpotlightAction::turnOffAll() << u"Apagar todas as lâmpadas"_s
                                         << u"lightbulb.slash"_s;
    }

    void titles()
    {
        QFETCH(QString, language);
        QFETCH(SpotlightAction, action);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        // The actions were made in titles_data(), before this language was set, so title() has to
        // form its text when it is called.
        L10n::setForcedLanguage(language);
        QCOMPARE(action.title(), title);
        QCOMPARE(action.symbolName(), symbol);
    }

    // runs holds the target id of the action that Return would run, and is an empty optional if
    // none runs.
    void returnRunsOnlyASoleAction_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::optional<QString>>("runs");
        QTest::newRow("one scene listed runs it") << u"cafe"_s << std::optional(u"scene.cafe"_s);
        QTest::newRow("one light listed runs it") << u"sofa 20"_s << std::optional(u"light.sofa"_s);
        // Not the same as no action: the optional holds a value, an empty id, because this action
        // has no target.
        QTest::newRow("turn off all runs") << u"turn off all"_s << std::optional(QString());
        QTest::newRow("three rows listed run nothing") << u"sala 50"_s << std::optional<QString>();
        QTest::newRow("no rows run nothing") << u"xyz"_s << std::optional<QString>();
    }

    void returnRunsOnlyASoleAction()
    {
        QFETCH(QString, query);
        QFETCH(std::optional<QString>, runs);
        L10n::setForcedLanguage(u"en"_s);
        const Home h = home();
        const std::optional<SpotlightAction> sole =
            SpotlightEngine::soleAction(SpotlightEngine::actions(query, h.devices, h.rooms, h.scenes));
        // Comes first so that the next comparison is reached only with both optionals filled;
        // reading *runs from an empty one would be undefined.
        QCOMPARE(sole.has_value(), runs.has_value());
        if (sole)
            QCOMPARE(sole->targetId, *runs);
    }

    // A room's brightness reaches every device of the room, whatever it is;
    // the store decides which of them can be dimmed.
    void roomBrightnessReachesEveryDeviceOfTheRoom()
    {
        const Home h = home();
        // In device order, with the opening and unavailable lights, the one without brightness and
        // the socket included, all of which a level search by light name leaves out.
        const QStringList living{u"light.luz_sala"_s,  u"light.sala_cortina"_s, u"light.sala_abajur"_s,
                                 u"light.sala_fita"_s, u"switch.sala_tomada"_s, u"light.sofa"_s};
        QCOMPARE(SpotlightEngine::brightnessTargetIds(SpotlightAction::roomBrightness(kLiving, 30), h.devices), living);
        QCOMPARE(
            SpotlightEngine::brightnessTargetIds(SpotlightAction::roomBrightness(HARoom::unassigned(), 30), h.devices),
            QStringList{u"light.hall"_s});
        // Index 5 is the sofa's place in home(). The reference stays valid because h is const and
        // outlives it.
        const HADeviceItem &sofa = h.devices[5];
        QCOMPARE(SpotlightEngine::brightnessTargetIds(SpotlightAction::setBrightness(sofa, 30), h.devices),
                 QStringList{u"light.sofa"_s});
        // Neither this action nor a scene carries a brightness, so both give an empty list.
        QVERIFY(SpotlightEngine::brightnessTargetIds(SpotlightAction::turnOffAll(), h.devices).isEmpty());
        QVERIFY(SpotlightEngine::brightnessTargetIds(SpotlightAction::runScene(h.scenes.first()), h.devices).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSpotlight)
#include "tst_spotlight.moc"
