// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/TruncationRule.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestTruncationRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsBubble_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QString>("displayText");
        QTest::addColumn<QString>("fullText");
        QTest::addColumn<double>("intrinsicWidth");
        QTest::addColumn<double>("availableWidth");
        QTest::addColumn<bool>("shows");

        QTest::newRow("fits") << true << u"Cinema"_s << u"Cinema"_s << 40.0 << 100.0 << false;
        QTest::newRow("exactly as wide") << true << u"Cinema"_s << u"Cinema"_s << 100.0 << 100.0 << false;
        QTest::newRow("1.5 over still counts as fitting")
            << true << u"Cinema"_s << u"Cinema"_s << 101.5 << 100.0 << false;
        QTest::newRow("1.6 over is cut") << true << u"Cinema"_s << u"Cinema"_s << 101.6 << 100.0 << true;
        QTest::newRow("far over is cut") << true << u"A long scene name"_s << u"A long scene name"_s << 300.0 << 100.0
                                         << true;
        QTest::newRow("abbreviated shows although it fits")
            << true << u"Living…"_s << u"Living room"_s << 40.0 << 100.0 << true;
        QTest::newRow("abbreviated before any measurement") << true << u"Liv"_s << u"Living"_s << 0.0 << 0.0 << true;
        QTest::newRow("not measured yet counts as fitting")
            << true << u"Cinema"_s << u"Cinema"_s << 300.0 << 0.0 << false;
        QTest::newRow("not hovered, cut") << false << u"Cinema"_s << u"Cinema"_s << 300.0 << 100.0 << false;
        QTest::newRow("not hovered, abbreviated") << false << u"Liv"_s << u"Living"_s << 40.0 << 100.0 << false;
        QTest::newRow("empty text") << true << QString() << QString() << 0.0 << 100.0 << false;
    }

    void showsBubble()
    {
        QFETCH(bool, hovered);
        QFETCH(QString, displayText);
        QFETCH(QString, fullText);
        QFETCH(double, intrinsicWidth);
        QFETCH(double, availableWidth);
        QFETCH(bool, shows);
        QCOMPARE(TruncationRule::showsBubble(hovered, displayText, fullText, intrinsicWidth, availableWidth), shows);
    }
};

QTEST_APPLESS_MAIN(TestTruncationRule)
#include "tst_truncationrule.moc"
