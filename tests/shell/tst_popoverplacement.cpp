// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/PopoverPlacement.h"

#include <QTest>

namespace {

using Icon = std::optional<QRect>;
using Pointer = std::optional<QPoint>;

const QRect screen(0, 0, 1920, 1080); // a panel at the top: usable from y 0
// Ends at y 768, since 27 + 741 = 768.
const QRect laptop(0, 27, 1366, 741); // usable area below a 27 px top panel
// Lies to the right of the first screen and spans x 1920 to 3200, so a position that forgets the
// screen's own origin shows up.
const QRect secondScreen(1920, 0, 1280, 1024);

} // namespace

class TestPopoverPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void size_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        // 1080 - 70 = 1010 is more than the cap, so 680 is used.
        QTest::newRow("tall screen: capped at 680") << screen << QSize(430, 680);
        QTest::newRow("laptop: usable height minus 70") << laptop << QSize(430, 671);
        // 350 - 70 = 280 is below the minimum, so the popover gets 320 and barely fits.
        QTest::newRow("short screen: never below 320") << QRect(0, 0, 800, 350) << QSize(430, 320);
        QTest::newRow("no screen: as high as the view makes it, 680") << QRect() << QSize(430, 680);
    }

    void size()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QCOMPARE(PopoverPlacement::size(available), size);
    }

    void topLeft_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<Pointer>("pointer");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("topLeft");

        const QSize popover(430, 680);
        // QRect::center() rounds down: (1000 + 1023) / 2 = 1011, and half the width less gives
        // 796, not 797. The top is the icon's height of 24 plus a gap of 6.
        QTest::newRow("under an icon in a top panel, centred")
            << popover << Icon(QRect(1000, 0, 24, 24)) << Pointer() << screen << QPoint(796, 30);
        // Centring would give 1901 - 215 = 1686 and end at 2116, so the left edge moves back to
        // 1490.
        QTest::newRow("icon near the right edge: pulled back onto the screen")
            << popover << Icon(QRect(1890, 0, 24, 24)) << Pointer() << screen << QPoint(1920 - 430, 30);
        // Centring gives 13 - 215 = -202, which is raised to 0.
        QTest::newRow("icon near the left edge: pushed onto the screen")
            << popover << Icon(QRect(2, 0, 24, 24)) << Pointer() << screen << QPoint(0, 30);
        // The gap of 6 now lies between the popover's bottom and the icon's top, which puts the
        // top edge at 364.
        QTest::newRow("icon in a bottom panel: above it")
            << popover << Icon(QRect(1000, 1050, 24, 30)) << Pointer() << screen << QPoint(796, 1050 - 680 - 6);
        QTest::newRow("the icon wins over the pointer")
            << popover << Icon(QRect(1000, 0, 24, 24)) << Pointer(QPoint(5, 900)) << screen << QPoint(796, 30);
        // The optional holds a value here, but an empty rectangle must fall through to the
        // pointer. The pointer counts as one pixel high, hence 10 + 1 + 6.
        QTest::newRow("an empty icon geometry counts as unknown")
            << popover << Icon(QRect()) << Pointer(QPoint(600, 10)) << screen << QPoint(600 - 215, 10 + 1 + 6);
        QTest::newRow("pointer in the upper half: below it")
            << popover << Icon() << Pointer(QPoint(600, 10)) << screen << QPoint(385, 17);
        QTest::newRow("pointer in the lower half: above it")
            << popover << Icon() << Pointer(QPoint(600, 1070)) << screen << QPoint(385, 1070 - 680 - 6);
        // The same gap of 6 is kept from the top and the right edge: (1484, 6).
        QTest::newRow("nothing known: top-right corner")
            << popover << Icon() << Pointer() << screen << QPoint(1920 - 6 - 430, 6);
        QTest::newRow("nothing known: corner of a usable area below a panel")
            << QSize(430, 671) << Icon() << Pointer() << laptop << QPoint(1366 - 6 - 430, 27 + 6);
        // Centring gives 3191 - 215 = 2976, but the screen ends at 3200, so the left edge stops at
        // 2770.
        QTest::newRow("second screen: stays on it")
            << popover << Icon(QRect(3180, 0, 24, 24)) << Pointer() << secondScreen << QPoint(3200 - 430, 30);
        // Fitting the bottom edge would need y = 600 - 680 = -80, so the limit at the top has to
        // be applied last.
        QTest::newRow("taller than the screen: top edge wins")
            << QSize(430, 680) << Icon(QRect(100, 0, 20, 20)) << Pointer() << QRect(0, 0, 800, 600) << QPoint(0, 0);
        // Fitting the right edge would need x = 450 - 430 = 20, which is left of the area; the
        // left limit of 50 has the last word.
        QTest::newRow("wider than the screen: left edge wins")
            << QSize(430, 320) << Icon() << Pointer(QPoint(200, 10)) << QRect(50, 0, 400, 600) << QPoint(50, 17);
    }

    void topLeft()
    {
        QFETCH(QSize, size);
        QFETCH(Icon, icon);
        QFETCH(Pointer, pointer);
        QFETCH(QRect, available);
        QFETCH(QPoint, topLeft);
        QCOMPARE(PopoverPlacement::topLeft(size, icon, pointer, available), topLeft);
    }
};

// The placement is plain arithmetic on rectangles, so the test needs neither a screen nor a GUI
// application.
QTEST_GUILESS_MAIN(TestPopoverPlacement)
#include "tst_popoverplacement.moc"
