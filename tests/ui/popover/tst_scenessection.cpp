// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/L10n.h"
#include "ui/popover/ScenesSection.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the rules of the quick scenes section: how many scenes are listed, what the expand button
// says, when turning off the lights is offered and which caption a scene carries. Each call gets
// the count, flag or status it depends on as an argument, while the language comes from L10n. A
// test therefore forces the language before it reads a text, and cleanup() releases it after each
// row.
class TestScenesSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    // Up to 4 scenes are listed whole and need no button. Beyond that the collapsed list stops at
    // 4 and the button gives the total; the expanded list shows all and the button names the 4 it
    // returns to.
    void visibleScenes_data()
    {
        QTest::addColumn<int>("sceneCount");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<int>("visible");
        QTest::addColumn<std::optional<QString>>("english");
        QTest::addColumn<std::optional<QString>>("portuguese");

        // An empty optional means that there is no button at all, which is different from a button
        // without a title.
        const std::optional<QString> noButton;
        QTest::newRow("no scenes") << 0 << false << 0 << noButton << noButton;
        QTest::newRow("4 scenes: all shown, no button") << 4 << false << 4 << noButton << noButton;
        // The count outweighs the flag: with 4 scenes there is nothing to hide, so even an
        // expanded list offers no way back.
        QTest::newRow("4 scenes stay without a button when expanded") << 4 << true << 4 << noButton << noButton;
        QTest::newRow("5 scenes collapsed: first 4 and Show all (5)")
            << 5 << false << 4 << std::optional(u"Show all (5)"_s) << std::optional(u"Ver todas (5)"_s);
        QTest::newRow("5 scenes expanded: all 5 and Show 4")
            << 5 << true << 5 << std::optional(u"Show 4"_s) << std::optional(u"Mostrar 4"_s);
        QTest::newRow("6 scenes collapsed: first 4 and Show all (6)")
            << 6 << false << 4 << std::optional(u"Show all (6)"_s) << std::optional(u"Ver todas (6)"_s);
        QTest::newRow("6 scenes expanded: all 6 and Show 4")
            << 6 << true << 6 << std::optional(u"Show 4"_s) << std::optional(u"Mostrar 4"_s);
    }

    void visibleScenes()
    {
        QFETCH(int, sceneCount);
        QFETCH(bool, showAll);
        QFETCH(int, visible);
        QFETCH(std::optional<QString>, english);
        QFETCH(std::optional<QString>, portuguese);

        QCOMPARE(ScenesSection::visibleCount(sceneCount, showAll), visible);
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(ScenesSection::expandButtonTitle(sceneCount, showAll), english);
        L10n::setForcedLanguage(u"pt-BR"_s);
        QCOMPARE(ScenesSection::expandButtonTitle(sceneCount, showAll), portuguese);
    }

    // The expand flag outlives changes of the scene list: expanded with six,
    // down to four, back to five shows all five with "Show 4".
    void expandedFlagSurvivesTheListShrinking()
    {
        L10n::setForcedLanguage(u"en"_s);
        const bool showAll = true;
        QCOMPARE(ScenesSection::visibleCount(6, showAll), 6);
        QCOMPARE(ScenesSection::visibleCount(4, showAll), 4);
        // The flag is still true here; the button is gone because 4 scenes fit, and the flag takes
        // effect again at 5.
        QCOMPARE(ScenesSection::expandButtonTitle(4, showAll), std::nullopt);
        QCOMPARE(ScenesSection::visibleCount(5, showAll), 5);
        QCOMPARE(ScenesSection::expandButtonTitle(5, showAll), std::optional(u"Show 4"_s));
    }

    void turnOffLights_data()
    {
        QTest::addColumn<int>("activeLights");
        QTest::addColumn<bool>("offered");
        QTest::newRow("no light on: absent") << 0 << false;
        QTest::newRow("one light on: shown") << 1 << true;
        QTest::newRow("many lights on: shown") << 7 << true;
    }

    void turnOffLights()
    {
        QFETCH(int, activeLights);
        QFETCH(bool, offered);
        QCOMPARE(ScenesSection::offersTurnOffLights(activeLights), offered);
    }

    // A status, if there is one, is the caption whatever isActive says. Without one, an active
    // scene gets the Last activated text and an inactive one an empty string.
    void captionPriority_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<bool>("isActive");
        QTest::addColumn<QString>("caption");

        const std::optional<QString> none;
        QTest::newRow("a command status wins over the active mark")
            << u"en"_s << std::optional(u"Sending…"_s) << true << u"Sending…"_s;
        // The status passes through as it was given, so an English message stays English under pt.
        QTest::newRow("a failure text replaces Last activated, unchanged in any language")
            << u"pt"_s << std::optional(u"Server error (500)"_s) << true << u"Server error (500)"_s;
        // std::optional(QString()) holds a value, unlike none, so the status counts as present.
        // Testing the text for emptiness instead of the optional would bring Last activated back.
        QTest::newRow("an empty failure text still hides Last activated")
            << u"en"_s << std::optional(QString()) << true << QString();
        QTest::newRow("active without status en") << u"en"_s << none << true << u"Last activated"_s;
        QTest::newRow("active without status pt") << u"pt"_s << none << true << u"Última executada"_s;
        QTest::newRow("inactive without status: no caption") << u"en"_s << none << false << QString();
        QTest::newRow("inactive with a status shows it")
            << u"pt"_s << std::optional(u"Enviando…"_s) << false << u"Enviando…"_s;
    }

    void captionPriority()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<QString>, status);
        QFETCH(bool, isActive);
        QFETCH(QString, caption);
        L10n::setForcedLanguage(language);
        QCOMPARE(ScenesSection::caption(status, isActive), caption);
    }

    void texts()
    {
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(ScenesSection::title(), u"Quick scenes"_s);
        QCOMPARE(ScenesSection::turnOffLightsTitle(), u"Turn off lights"_s);
        // The name sits between the isolate marks U+2068 and U+2069, which keep its writing
        // direction from affecting the word before it.
        QCOMPARE(ScenesSection::accessibilityLabel(u"Cinema"_s), u"Scene \u2068Cinema\u2069"_s);
        QCOMPARE(ScenesSection::accessibilityValue(false), u"Activate"_s);
        QCOMPARE(ScenesSection::accessibilityHint(), u"Tap to activate this scene."_s);
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(ScenesSection::title(), u"Cenas Rápidas"_s);
        QCOMPARE(ScenesSection::turnOffLightsTitle(), u"Apagar luzes"_s);
        QCOMPARE(ScenesSection::accessibilityLabel(u"Cinema"_s), u"Cena \u2068Cinema\u2069"_s);
        // An active scene is described with the same words as its caption; an inactive one gets
        // the action, Activate.
        QCOMPARE(ScenesSection::accessibilityValue(true), u"Última executada"_s);
        QCOMPARE(ScenesSection::accessibilityHint(), u"Toque para ativar esta cena."_s);
    }
};

// A QCoreApplication is enough here, so the test needs no display.
QTEST_GUILESS_MAIN(TestScenesSection)
#include "tst_scenessection.moc"
