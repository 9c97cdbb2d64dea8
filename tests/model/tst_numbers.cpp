// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Numbers.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Checks the helpers that turn a double into an optional 64-bit integer, by rounding or by
// dropping the fraction, and the one that holds a value between two bounds. Each slot ending in
// _data fills a table, and Qt Test runs the slot of the same name once per row. The two halves
// meet only through the column names and types, so a change to one needs the same change in the
// other. An empty optional stands for a double that has no qint64 result.
class TestNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeNumbersFromDoubles_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<qint64>>("rounded");
        QTest::addColumn<std::optional<qint64>>("truncated");
        QTest::newRow("12.5 rounds up and truncates down")
            << 12.5 << std::optional<qint64>(13) << std::optional<qint64>(12);
        QTest::newRow("-12.5 rounds away from zero")
            << -12.5 << std::optional<qint64>(-13) << std::optional<qint64>(-12);
        QTest::newRow("2700.9 kelvin") << 2700.9 << std::optional<qint64>(2701) << std::optional<qint64>(2700);
        QTest::newRow("-0.5 truncates to zero") << -0.5 << std::optional<qint64>(-1) << std::optional<qint64>(0);
        // The largest qint64 is 2^63 - 1, which a double cannot hold, so the upper limit itself
        // must be refused. The lower limit, -2^63, is exactly the smallest qint64 and must be
        // kept.
        QTest::newRow("2^63 is out of range")
            << 9223372036854775808.0 << std::optional<qint64>() << std::optional<qint64>();
        QTest::newRow("-2^63 is in range")
            << -9223372036854775808.0 << std::optional<qint64>(std::numeric_limits<qint64>::min())
            << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("1e19 is out of range") << 1e19 << std::optional<qint64>() << std::optional<qint64>();
        QTest::newRow("-1e19 is out of range") << -1e19 << std::optional<qint64>() << std::optional<qint64>();
        QTest::newRow("NaN is absent") << std::numeric_limits<double>::quiet_NaN() << std::optional<qint64>()
                                       << std::optional<qint64>();
        QTest::newRow("infinity is absent")
            << -std::numeric_limits<double>::infinity() << std::optional<qint64>() << std::optional<qint64>();
    }

    void wholeNumbersFromDoubles()
    {
        QFETCH(double, value);
        QFETCH(std::optional<qint64>, rounded);
        QFETCH(std::optional<qint64>, truncated);
        QCOMPARE(Numbers::roundedToInteger(value), rounded);
        QCOMPARE(Numbers::truncatedToInteger(value), truncated);
    }

    void clamp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("bound1");
        QTest::addColumn<double>("bound2");
        QTest::addColumn<double>("expected");
        QTest::newRow("inside the range stays") << 21.0 << 16.0 << 30.0 << 21.0;
        QTest::newRow("below the range gives the lower end") << 10.0 << 16.0 << 30.0 << 16.0;
        QTest::newRow("above the range gives the upper end") << 35.0 << 16.0 << 30.0 << 30.0;
        // Bounds may come in either order: 30 and 16 mean the same range as 16 and 30, so 35 still
        // gives 30. std::clamp has no defined result for such a pair.
        QTest::newRow("inverted bounds: above") << 35.0 << 30.0 << 16.0 << 30.0;
        QTest::newRow("inverted bounds: below") << 10.0 << 30.0 << 16.0 << 16.0;
        QTest::newRow("inverted bounds: inside") << 21.0 << 30.0 << 16.0 << 21.0;
        QTest::newRow("an empty range gives its one value") << 21.0 << 18.0 << 18.0 << 18.0;
    }

    void clamp()
    {
        QFETCH(double, value);
        QFETCH(double, bound1);
        QFETCH(double, bound2);
        QFETCH(double, expected);
        QCOMPARE(Numbers::clamp(value, bound1, bound2), expected);
        // Runs the same row with integers. The casts lose nothing because the table holds whole
        // numbers; a row such as 21.5 would be cut to 21 here.
        QCOMPARE(Numbers::clamp<qint64>(qint64(value), qint64(bound1), qint64(bound2)), qint64(expected));
    }

    void clampPassesNaNThrough()
    {
        // NaN is neither below 0 nor above 100, and it must come back as NaN instead of turning
        // into one of the bounds.
        QVERIFY(std::isnan(Numbers::clamp(std::numeric_limits<double>::quiet_NaN(), 0.0, 100.0)));
    }
};

// This main creates a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
