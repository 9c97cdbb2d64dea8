// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/L10n.h"
#include "ui/popover/PopoverSize.h"
#include "ui/popover/RoomTabs.h"

#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

// Checks the rules behind the popover's room tabs: how many columns fit a width, what height
// unbuilt rows reserve, when more tabs are built, which tab is selected and what a tab's menu
// says. Qt Test calls each data slot first and then its partner once per row, passing values by
// column name. The language is the one state the tests share: those that read texts force it, and
// cleanup() releases it.
class TestRoomTabs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each row, even one that a failed QCOMPARE ended early, so a forced language can't
    // leak into the next.
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // The dashboard's content is the popover's width less 16 on each side.
        QTest::newRow("the popover's content width holds 3") << PopoverSize::width - 32 << 3;
        // n columns need n times 112 plus n - 1 gaps of 8: three take 336 + 16 = 352. At 351, in
        // the next row, the third no longer fits.
        QTest::newRow("exactly 3 columns and 2 gaps") << 3 * 112.0 + 2 * 8.0 << 3;
        QTest::newRow("one point short of 3") << 3 * 112.0 + 2 * 8.0 - 1 << 2;
        QTest::newRow("exactly one column") << 112.0 << 1;
        QTest::newRow("narrower than one column still has one") << 40.0 << 1;
        QTest::newRow("zero width has one") << 0.0 << 1;
        // Converting NaN or infinity to an int is undefined in C++, so both have to be caught
        // before a count is made from the width.
        QTest::newRow("a width that is not a number has one") << std::numeric_limits<double>::quiet_NaN() << 1;
        QTest::newRow("an infinite width has one") << std::numeric_limits<double>::infinity() << 1;
    }

    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(RoomTabs::columnCount(width), columns);
    }

    // The height is that of the whole rows still missing: the rows for all rooms less the rows
    // already begun, both rounded up, at 44 a row with 8 between them.
    void unbuiltRows_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<int>("built");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("height");
        QTest::newRow("all built") << 30 << 30 << 2 << 0.0;
        // 24 tabs for 10 rooms would give 4 - 8 = -4 rows; the height stops at 0 instead.
        QTest::newRow("more built than there are") << 10 << 24 << 3 << 0.0;
        QTest::newRow("one row left") << 26 << 24 << 2 << 44.0;
        // 30 rooms in 2 columns make 15 rows and 24 built fill 12, so 3 are missing: 132 + 16 =
        // 148. The gap above the first missing row is not counted.
        QTest::newRow("three rows left, a gap between each") << 30 << 24 << 2 << 3 * 44.0 + 2 * 8.0;
        // The built tabs end in a row of one: the next tab fills its place.
        QTest::newRow("a partly built row needs no room") << 26 << 25 << 2 << 0.0;
        QTest::newRow("a partly built row, then one more") << 8 << 4 << 3 << 44.0;
        QTest::newRow("nothing built") << 4 << 0 << 2 << 2 * 44.0 + 8.0;
        QTest::newRow("no rooms") << 0 << 24 << 2 << 0.0;
        // Zero columns count as one, which avoids a division by zero: 3 rooms less 1 built leave 2
        // rows, 88 + 8 = 96.
        QTest::newRow("no columns are one") << 3 << 1 << 0 << 2 * 44.0 + 8.0;
    }

    // The rows of the tabs not built yet keep their place, at the tabs'
    // least height, so the grid grows without moving what follows it.
    void unbuiltRows()
    {
        QFETCH(int, rooms);
        QFETCH(int, built);
        QFETCH(int, columns);
        QFETCH(double, height);
        QCOMPARE(RoomTabs::unbuiltRowsHeight(rooms, built, columns), height);
    }

    // With rooms left to build, the answer is yes while builtBottom lies less than 240 below
    // shownBottom.
    void moreTabs_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<int>("built");
        QTest::addColumn<double>("builtBottom");
        QTest::addColumn<double>("shownBottom");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("all built") << 24 << 24 << 100.0 << 10000.0 << false;
        QTest::newRow("the list shows the built tabs' end") << 125 << 24 << 600.0 << 500.0 << true;
        // 739 - 500 = 239 is still inside the look-ahead; the next row, at exactly 240, is already
        // outside.
        QTest::newRow("within a look-ahead of the shown end") << 125 << 24 << 739.0 << 500.0 << true;
        QTest::newRow("a look-ahead beyond the shown end") << 125 << 48 << 740.0 << 500.0 << false;
        QTest::newRow("the grid not shown yet") << 125 << 24 << 600.0 << -300.0 << false;
        QTest::newRow("no list to follow") << 125 << 24 << 600.0 << std::numeric_limits<double>::infinity() << true;
        // A plain less-than test against NaN is false, so this answer needs the comparison put the
        // other way round or a check of its own.
        QTest::newRow("a place that is not a number")
            << 125 << 24 << 600.0 << std::numeric_limits<double>::quiet_NaN() << true;
    }

    // Tabs are built as far as the list shows the grid, and a screenful
    // beyond; with no list to follow, all of them.
    void moreTabs()
    {
        QFETCH(int, rooms);
        QFETCH(int, built);
        QFETCH(double, builtBottom);
        QFETCH(double, shownBottom);
        QFETCH(bool, wanted);
        QCOMPARE(RoomTabs::wantsMoreTabs(rooms, built, builtBottom, shownBottom), wanted);
    }

    // Two areas may share a name; only the one with the selected id is lit.
    void selectionComparesIdsOnly()
    {
        // Both carry the name Office, so a search by name would stop at index 1 instead of 2.
        const HARoom first{u"office_1"_s, u"Office"_s};
        const HARoom second{u"office_2"_s, u"Office"_s};
        const QList<HARoom> rooms{HARoom::favorites(), first, second};

        QVERIFY(RoomTabs::isSelected(second, second));
        QVERIFY(!RoomTabs::isSelected(first, second));
        QCOMPARE(RoomTabs::selectedIndex(rooms, second), std::optional(2));
        QCOMPARE(RoomTabs::selectedIndex(rooms, HARoom{u"gone"_s, u"Office"_s}), std::nullopt);
    }

    // The favourites room made under one language stays selected after the
    // language changes, although its stored name differs.
    void pseudoRoomStaysSelectedAcrossLanguages()
    {
        L10n::setForcedLanguage(u"en"_s);
        // favorites() takes its name from the language in force, so this copy must be made before
        // the switch.
        const HARoom selected = HARoom::favorites();
        L10n::setForcedLanguage(u"pt"_s);
        const QList<HARoom> rooms{HARoom::favorites(), HARoom{u"sala"_s, u"Sala"_s}};
        // Makes sure that the two values differ under HARoom's own comparison; otherwise the
        // checks below would prove nothing about ids.
        QVERIFY(rooms.first() != selected);
        QCOMPARE(RoomTabs::selectedIndex(rooms, selected), std::optional(0));
        QVERIFY(RoomTabs::isSelected(rooms.first(), selected));
    }

    void menuTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<HARoom>("room");
        QTest::addColumn<QString>("turnOn");
        QTest::addColumn<QString>("turnOff");
        QTest::addColumn<QString>("accessibility");

        const HARoom kitchen{u"kitchen"_s, u"Kitchen"_s};
        // Stored under the other language: the texts follow the current one.
        const HARoom favorites{HARoom::favoritesId, u"Favoritos"_s};
        const HARoom unassigned{HARoom::unassignedId, u"No room"_s};
        // U+2068 and U+2069 isolate the name, so one written right to left can't reorder the words
        // around it. An area's name is not translated: Kitchen stays Kitchen in Portuguese.
        QTest::newRow("area en") << u"en"_s << kitchen << u"Turn on devices: \u2068Kitchen\u2069"_s
                                 << u"Turn off devices: \u2068Kitchen\u2069"_s << u"Actions for \u2068Kitchen\u2069"_s;
        QTest::newRow("area pt") << u"pt"_s << kitchen << u"Ligar dispositivos: \u2068Kitchen\u2069"_s
                                 << u"Desligar dispositivos: \u2068Kitchen\u2069"_s
                                 << u"Ações de \u2068Kitchen\u2069"_s;
        QTest::newRow("favourites en") << u"en"_s << favorites << u"Turn on devices: \u2068Favorites\u2069"_s
                                       << u"Turn off devices: \u2068Favorites\u2069"_s
                                       << u"Actions for \u2068Favorites\u2069"_s;
        QTest::newRow("favourites pt") << u"pt"_s << favorites << u"Ligar dispositivos: \u2068Favoritos\u2069"_s
                                       << u"Desligar dispositivos: \u2068Favoritos\u2069"_s
                                       << u"Ações de \u2068Favoritos\u2069"_s;
        QTest::newRow("no room pt") << u"pt"_s << unassigned << u"Ligar dispositivos: \u2068Sem cômodo\u2069"_s
                                    << u"Desligar dispositivos: \u2068Sem cômodo\u2069"_s
                                    << u"Ações de \u2068Sem cômodo\u2069"_s;
    }

    void menuTexts()
    {
        QFETCH(QString, language);
        QFETCH(HARoom, room);
        QFETCH(QString, turnOn);
        QFETCH(QString, turnOff);
        QFETCH(QString, accessibility);
        // Must come before the calls below, which take their words from the language in force.
        L10n::setForcedLanguage(language);
        QCOMPARE(RoomTabs::turnOnTitle(room), turnOn);
        QCOMPARE(RoomTabs::turnOffTitle(room), turnOff);
        QCOMPARE(RoomTabs::menuAccessibilityLabel(room), accessibility);
        QCOMPARE(RoomTabs::title(), language == u"en"_s ? u"Rooms"_s : u"Cômodos"_s);
    }
};

QTEST_GUILESS_MAIN(TestRoomTabs)
#include "tst_roomtabs.moc"
