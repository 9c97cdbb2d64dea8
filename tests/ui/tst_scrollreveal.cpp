// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/ScrollReveal.h"

#include <QtTest>

class TestScrollReveal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A view 100 high at 200 of content scrolling from 0 to 400; margin 8.
    void contentY_data()
    {
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<qreal>("contentY");

        QTest::newRow("a span in view stays where it is") << 220.0 << 260.0 << 200.0;
        QTest::newRow("a span touching both edges stays") << 200.0 << 300.0 << 200.0;
        QTest::newRow("a span above comes in at the top with the margin") << 150.0 << 170.0 << 142.0;
        QTest::newRow("a span cut at the top comes in too") << 190.0 << 230.0 << 182.0;
        QTest::newRow("a span below comes in at the bottom with the margin") << 330.0 << 350.0 << 258.0;
        QTest::newRow("a span cut at the bottom comes in too") << 280.0 << 310.0 << 218.0;
        QTest::newRow("the first line never scrolls past the top") << 4.0 << 20.0 << 0.0;
        QTest::newRow("the last line never scrolls past the end") << 480.0 << 498.0 << 400.0;
        QTest::newRow("a span taller than the view shows its end") << 250.0 << 380.0 << 288.0;
    }

    void contentY()
    {
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        QFETCH(qreal, contentY);
        const ScrollReveal::View view{.contentY = 200, .height = 100, .minContentY = 0, .maxContentY = 400};
        QCOMPARE(ScrollReveal::contentY(view, top, bottom, 8), contentY);
    }

    // A list with a header above its first row starts below zero, and its
    // margins widen both ends.
    void aListsOriginAndMarginsBoundTheScroll()
    {
        const ScrollReveal::View view{.contentY = -60, .height = 100, .minContentY = -76, .maxContentY = 516};
        QCOMPARE(ScrollReveal::contentY(view, -60, -40, 8), -60.0);
        QCOMPARE(ScrollReveal::contentY(view, -70, -40, 8), -76.0);
        QCOMPARE(ScrollReveal::contentY(view, 600, 620, 8), 516.0);
    }

    // Content shorter than its view never scrolls away from the top.
    void shortContentStaysAtTheTop()
    {
        const ScrollReveal::View view{.contentY = 0, .height = 100, .minContentY = 0, .maxContentY = -40};
        QCOMPARE(ScrollReveal::contentY(view, 50, 120, 8), 0.0);
        QCOMPARE(ScrollReveal::contentY(view, -10, 20, 8), 0.0);
    }
};

QTEST_APPLESS_MAIN(TestScrollReveal)
#include "tst_scrollreveal.moc"
