// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/PopoverKeys.h"
#include "ui/popover/PopoverSize.h"
#include "ui/popover/SearchState.h"

#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;
using PopoverKeys::EscapeStep;
using PopoverKeys::KeyContext;

class TestPopoverRoot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void height_data()
    {
        QTest::addColumn<std::optional<double>>("screen");
        QTest::addColumn<double>("expected");
        QTest::newRow("a 1000 high screen is capped at 680") << std::optional(1000.0) << 680.0;
        QTest::newRow("750 high leaves exactly 680") << std::optional(750.0) << 680.0;
        QTest::newRow("600 high gives 530") << std::optional(600.0) << 530.0;
        QTest::newRow("390 high leaves exactly 320") << std::optional(390.0) << 320.0;
        QTest::newRow("350 high is raised to 320") << std::optional(350.0) << 320.0;
        QTest::newRow("a screen that reports no height is no screen: 680") << std::optional(0.0) << 680.0;
        QTest::newRow("no screen gives 680") << std::optional<double>() << 680.0;
        QTest::newRow("a screen height that is not a number gives 680")
            << std::optional(std::numeric_limits<double>::quiet_NaN()) << 680.0;
    }

    void height()
    {
        QFETCH(std::optional<double>, screen);
        QFETCH(double, expected);
        QCOMPARE(PopoverSize::height(screen), expected);
        QCOMPARE(PopoverSize::width, 430.0);
    }

    void escapeCascade_data()
    {
        QTest::addColumn<KeyContext>("context");
        QTest::addColumn<EscapeStep>("expected");
        QTest::newRow("a pending confirmation goes first, whatever else is open")
            << KeyContext{.confirmationPending = true, .searchVisible = true, .detailOpen = true}
            << EscapeStep::ClearConfirmation;
        QTest::newRow("then the detail page, over the search it was opened from")
            << KeyContext{.searchVisible = true, .detailOpen = true} << EscapeStep::CloseDetail;
        QTest::newRow("then the detail page") << KeyContext{.detailOpen = true} << EscapeStep::CloseDetail;
        QTest::newRow("then a visible search bar") << KeyContext{.searchVisible = true} << EscapeStep::CloseSearch;
        QTest::newRow("nothing open closes the popover") << KeyContext{} << EscapeStep::ClosePopover;
    }

    void escapeCascade()
    {
        QFETCH(KeyContext, context);
        QFETCH(EscapeStep, expected);
        QCOMPARE(PopoverKeys::escapeStep(context), expected);
    }

    // Four presses walk the layers down one at a time and end by closing.
    void fourEscapePressesEndByClosingThePopover()
    {
        KeyContext context{.confirmationPending = true, .searchVisible = true, .detailOpen = true};
        QList<EscapeStep> steps;
        for (int press = 0; press < 4; ++press) {
            const EscapeStep step = PopoverKeys::escapeStep(context);
            steps.append(step);
            switch (step) {
            case EscapeStep::ClearConfirmation:
                context.confirmationPending = false;
                break;
            case EscapeStep::CloseSearch:
                context.searchVisible = false;
                break;
            case EscapeStep::CloseDetail:
                context.detailOpen = false;
                break;
            case EscapeStep::ClosePopover:
                break;
            }
        }
        const QList<EscapeStep> expected{EscapeStep::ClearConfirmation, EscapeStep::CloseDetail,
                                         EscapeStep::CloseSearch, EscapeStep::ClosePopover};
        QCOMPARE(steps, expected);
    }

    void digitKeys_data()
    {
        QTest::addColumn<KeyContext>("context");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<int>("roomCount");
        QTest::addColumn<std::optional<int>>("expected");

        const std::optional<int> passedOn;
        QTest::newRow("1 selects the first room") << KeyContext{} << u"1"_s << 5 << std::optional(0);
        QTest::newRow("3 with five rooms selects the third") << KeyContext{} << u"3"_s << 5 << std::optional(2);
        QTest::newRow("5 with five rooms selects the last") << KeyContext{} << u"5"_s << 5 << std::optional(4);
        QTest::newRow("9 with twelve rooms selects the ninth") << KeyContext{} << u"9"_s << 12 << std::optional(8);
        QTest::newRow("6 with five rooms is passed on") << KeyContext{} << u"6"_s << 5 << passedOn;
        QTest::newRow("0 is passed on") << KeyContext{} << u"0"_s << 5 << passedOn;
        QTest::newRow("10 is passed on even with twelve rooms") << KeyContext{} << u"10"_s << 12 << passedOn;
        QTest::newRow("no rooms passes every digit on") << KeyContext{} << u"1"_s << 0 << passedOn;
        QTest::newRow("a letter is passed on") << KeyContext{} << u"a"_s << 5 << passedOn;
        QTest::newRow("a sign is not a digit") << KeyContext{} << u"+3"_s << 5 << passedOn;
        QTest::newRow("an Arabic-Indic three is not read as a number") << KeyContext{} << u"\u0663"_s << 5 << passedOn;
        QTest::newRow("no characters is passed on") << KeyContext{} << QString() << 5 << passedOn;
        QTest::newRow("a visible search field keeps its digits")
            << KeyContext{.searchVisible = true} << u"2"_s << 5 << passedOn;
        QTest::newRow("the detail page keeps the room") << KeyContext{.detailOpen = true} << u"2"_s << 5 << passedOn;
        QTest::newRow("a pending confirmation keeps the room")
            << KeyContext{.confirmationPending = true} << u"2"_s << 5 << passedOn;
    }

    void digitKeys()
    {
        QFETCH(KeyContext, context);
        QFETCH(QString, characters);
        QFETCH(int, roomCount);
        QFETCH(std::optional<int>, expected);
        QCOMPARE(PopoverKeys::roomIndexForDigitKey(context, characters, roomCount), expected);
    }

    void searchButtonTogglesAndClears()
    {
        const SearchState hidden;
        const SearchState shown = hidden.afterSearchButton();
        QCOMPARE(shown, (SearchState{true, QString()}));

        const SearchState typed{true, u"sala 50"_s};
        QCOMPARE(typed.afterSearchButton(), SearchState::closed());
        QCOMPARE(typed.afterClearButton(), (SearchState{true, QString()}));
    }
};

QTEST_GUILESS_MAIN(TestPopoverRoot)
#include "tst_popoverroot.moc"
