// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/SliderMath.h"

#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

class TestSliderMath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metrics_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("fillWidth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sunIsDark");
        QTest::addColumn<double>("bubbleOffset");

        // fill: F above 1 %, else exactly the height; F never below the height
        QTest::newRow("0 is a circle of the height") << 0.0 << 200.0 << 22.0 << 22.0 << u"0%"_s << false << 5.0;
        QTest::newRow("1 still a circle") << 1.0 << 200.0 << 22.0 << 22.0 << u"1%"_s << false << 5.0;
        QTest::newRow("just above 1 takes F, the height") << 1.01 << 200.0 << 22.0 << 22.0 << u"1%"_s << false << 5.0;
        QTest::newRow("1 on a very wide slider stays a circle")
            << 1.0 << 10000.0 << 22.0 << 22.0 << u"1%"_s << false << 83.0;
        QTest::newRow("2 on a very wide slider is 2 %") << 2.0 << 10000.0 << 22.0 << 200.0 << u"2%"_s << false << 183.0;
        QTest::newRow("half of 200") << 50.0 << 200.0 << 22.0 << 100.0 << u"50%"_s << true << 83.0;
        QTest::newRow("full") << 100.0 << 200.0 << 22.0 << 200.0 << u"100%"_s << true << 166.0;
        QTest::newRow("tall slider keeps a tall circle") << 10.0 << 200.0 << 44.0 << 44.0 << u"10%"_s << false << 27.0;
        // the sun darkens only above 12
        QTest::newRow("12 keeps the light sun") << 12.0 << 200.0 << 22.0 << 24.0 << u"12%"_s << false << 7.0;
        QTest::newRow("12.01 darkens it") << 12.01 << 200.0 << 22.0 << 24.02 << u"12%"_s << true << 7.02;
        // rounding halves away from zero
        QTest::newRow("49.5 rounds up") << 49.5 << 200.0 << 22.0 << 99.0 << u"50%"_s << true << 82.0;
        QTest::newRow("49.49 rounds down") << 49.49 << 200.0 << 22.0 << 98.98 << u"49%"_s << true << 81.98;
        QTest::newRow("0.5 rounds up") << 0.5 << 200.0 << 22.0 << 22.0 << u"1%"_s << false << 5.0;
        // out of range and not a number
        QTest::newRow("above 100 drawn as 100") << 150.0 << 200.0 << 22.0 << 200.0 << u"100%"_s << true << 166.0;
        QTest::newRow("below 0 drawn as 0") << -20.0 << 200.0 << 22.0 << 22.0 << u"0%"_s << false << 5.0;
        QTest::newRow("NaN drawn as 0") << kNaN << 200.0 << 22.0 << 22.0 << u"0%"_s << false << 5.0;
        QTest::newRow("infinity drawn as 0") << kInf << 200.0 << 22.0 << 22.0 << u"0%"_s << false << 5.0;
        // the width
        QTest::newRow("narrower than 1 computes as 1") << 50.0 << 0.2 << 22.0 << 22.0 << u"50%"_s << true << 0.0;
        QTest::newRow("no width yet") << 50.0 << 0.0 << 22.0 << 22.0 << u"50%"_s << true << 0.0;
        QTest::newRow("bubble stops 34 before the right end")
            << 100.0 << 100.0 << 22.0 << 100.0 << u"100%"_s << true << 66.0;
    }

    void metrics()
    {
        QFETCH(double, percentage);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, fillWidth);
        QFETCH(QString, text);
        QFETCH(bool, sunIsDark);
        QFETCH(double, bubbleOffset);

        QCOMPARE(SliderMath::fillWidth(percentage, width, height), fillWidth);
        QCOMPARE(SliderMath::percentText(SliderMath::clamped(percentage)), text);
        QCOMPARE(SliderMath::sunIsDark(percentage), sunIsDark);
        QCOMPARE(SliderMath::bubbleOffset(percentage, width, height), bubbleOffset);
    }

    void accessibleText_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<QString>("text");
        QTest::newRow("not limited above") << 105.0 << u"105%"_s;
        QTest::newRow("not limited below") << -3.0 << u"-3%"_s;
        QTest::newRow("negative half away from zero") << -2.5 << u"-3%"_s;
        QTest::newRow("no minus zero") << -0.4 << u"0%"_s;
        QTest::newRow("NaN reads 0") << kNaN << u"0%"_s;
        QTest::newRow("minus infinity reads 0") << -kInf << u"0%"_s;
        QTest::newRow("huge stays a number") << 1e12 << u"1000000000000%"_s;
    }

    void accessibleText()
    {
        QFETCH(double, percentage);
        QFETCH(QString, text);
        QCOMPARE(SliderMath::percentText(percentage), text);
    }

    void valueAt_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("value");
        QTest::newRow("middle of 200") << 100.0 << 200.0 << 50.0;
        QTest::newRow("continuous, not rounded") << 33.3 << 200.0 << 16.65;
        QTest::newRow("past the right end is exactly 100") << 260.0 << 200.0 << 100.0;
        QTest::newRow("past the left end is exactly 0") << -40.0 << 200.0 << 0.0;
        QTest::newRow("zero width computes as 1") << 0.5 << 0.0 << 50.0;
        QTest::newRow("NaN position is 0") << kNaN << 200.0 << 0.0;
    }

    void valueAt()
    {
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(double, value);
        QCOMPARE(SliderMath::valueAt(x, width), value);
    }

    void steps_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("decrement");
        QTest::addColumn<double>("increment");
        QTest::newRow("95") << 95.0 << 94.0 << 96.0 << 85.0 << 100.0;
        QTest::newRow("105 steps from the bound value") << 105.0 << 104.0 << 100.0 << 95.0 << 100.0;
        QTest::newRow("NaN steps from 0") << kNaN << 0.0 << 1.0 << 0.0 << 10.0;
        QTest::newRow("0.5 stops at 0") << 0.5 << 0.0 << 1.5 << 0.0 << 10.5;
        QTest::newRow("below 0 moves towards the range") << -5.0 << 0.0 << -4.0 << 0.0 << 5.0;
        QTest::newRow("infinity steps from 0") << kInf << 0.0 << 1.0 << 0.0 << 10.0;
    }

    void steps()
    {
        QFETCH(double, percentage);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(double, decrement);
        QFETCH(double, increment);
        QCOMPARE(SliderMath::keyStep(percentage, -1), left);
        QCOMPARE(SliderMath::keyStep(percentage, 1), right);
        QCOMPARE(SliderMath::accessibilityStep(percentage, -1), decrement);
        QCOMPARE(SliderMath::accessibilityStep(percentage, 1), increment);
    }
};

QTEST_APPLESS_MAIN(TestSliderMath)
#include "tst_slidermath.moc"
