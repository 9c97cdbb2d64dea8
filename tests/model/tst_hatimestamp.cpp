// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HATimestamp.h"

#include <QDateTime>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestHATimestamp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesServerTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("microseconds");

        // 2024-03-01T10:00:05Z is 1709287205 s after the epoch.
        const qint64 base = Q_INT64_C(1709287205) * 1'000'000;
        QTest::newRow("six fraction digits and +00:00 keep every microsecond")
            << "2024-03-01T10:00:05.123456+00:00" << base + 123456;
        QTest::newRow("Z without fraction") << "2024-03-01T10:00:05Z" << base;
        QTest::newRow("three fraction digits are milliseconds") << "2024-03-01T10:00:05.5Z" << base + 500000;
        QTest::newRow("digits past the sixth are dropped, not rounded")
            << "2024-03-01T10:00:05.1234569Z" << base + 123456;
        QTest::newRow("positive offset is east of UTC") << "2024-03-01T13:00:05+03:00" << base;
        QTest::newRow("negative offset with minutes") << "2024-03-01T06:30:05.000001-03:30" << base + 1;
        QTest::newRow("offset crosses midnight backwards") << "2024-02-29T23:00:05-11:00" << base;
        QTest::newRow("leap day exists in 2024") << "2024-02-29T00:00:00Z" << Q_INT64_C(1709164800) * 1'000'000;
        QTest::newRow("the epoch") << "1970-01-01T00:00:00Z" << qint64(0);
        QTest::newRow("before the epoch") << "1969-12-31T23:59:59.999999Z" << qint64(-1);
    }

    void parsesServerTimes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, microseconds);
        const auto parsed = HATimestamp::parse(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->microsecondsSinceEpoch(), microseconds);
    }

    void refusesMalformedTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown, a never-activated scene") << "unknown";
        QTest::newRow("a bare date") << "2024-03-01";
        QTest::newRow("local time without offset") << "2024-03-01T10:00:05";
        QTest::newRow("local time with fraction, no offset") << "2024-03-01T10:00:05.123456";
        QTest::newRow("space instead of T") << "2024-03-01 10:00:05Z";
        QTest::newRow("lower-case z") << "2024-03-01T10:00:05z";
        QTest::newRow("dot without digits") << "2024-03-01T10:00:05.Z";
        QTest::newRow("offset without colon") << "2024-03-01T10:00:05+0000";
        QTest::newRow("offset hours only") << "2024-03-01T10:00:05+03";
        QTest::newRow("offset hour 24") << "2024-03-01T10:00:05+24:00";
        QTest::newRow("month 13") << "2024-13-01T10:00:05Z";
        QTest::newRow("day 0") << "2024-03-00T10:00:05Z";
        QTest::newRow("February 29 in a common year") << "2023-02-29T10:00:05Z";
        QTest::newRow("April 31") << "2024-04-31T10:00:05Z";
        QTest::newRow("hour 24") << "2024-03-01T24:00:00Z";
        QTest::newRow("second 60") << "2024-03-01T10:00:60Z";
        QTest::newRow("trailing text") << "2024-03-01T10:00:05Z trailing";
        QTest::newRow("leading blank") << " 2024-03-01T10:00:05Z";
        QTest::newRow("two-digit year") << "24-03-01T10:00:05Z";
        QTest::newRow("non-ASCII digits") << u"٢٠٢٤-03-01T10:00:05Z"_s;
        QTest::newRow("sign in a digit field") << "2024-+3-01T10:00:05Z";
    }

    void refusesMalformedTimes()
    {
        QFETCH(QString, text);
        QCOMPARE(HATimestamp::parse(text), std::nullopt);
    }

    void microsecondsTellUpdatesApart()
    {
        const auto earlier = HATimestamp::parse(u"2024-03-01T10:00:05.000100+00:00");
        const auto later = HATimestamp::parse(u"2024-03-01T10:00:05.000101+00:00");
        QVERIFY(earlier && later);
        QVERIFY(*earlier < *later);
        QCOMPARE(later->microsecondsSince(*earlier), qint64(1));
    }

    void theSameInstantInTwoOffsetsIsEqual()
    {
        QCOMPARE(HATimestamp::parse(u"2024-03-01T10:00:05.25Z"),
                 HATimestamp::parse(u"2024-03-01T07:00:05.250000-03:00"));
    }

    void textRoundTrips()
    {
        const auto parsed = HATimestamp::parse(u"2024-03-01T13:00:05.000042+03:00");
        QVERIFY(parsed);
        QCOMPARE(parsed->toString(), u"2024-03-01T10:00:05.000042Z"_s);
        QCOMPARE(HATimestamp::parse(parsed->toString()), parsed);
        QCOMPARE(HATimestamp::fromMicroseconds(-1).toString(), u"1969-12-31T23:59:59.999999Z"_s);
    }

    void convertsToDateTimeAtMillisecondPrecision()
    {
        const auto parsed = HATimestamp::parse(u"1969-12-31T23:59:59.999500Z");
        QVERIFY(parsed);
        QCOMPARE(parsed->toDateTime(), QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC));
        const QDateTime dateTime = QDateTime::fromMSecsSinceEpoch(1709287205123, Qt::UTC);
        QCOMPARE(HATimestamp::fromDateTime(dateTime).microsecondsSinceEpoch(), Q_INT64_C(1709287205123000));
    }
};

QTEST_GUILESS_MAIN(TestHATimestamp)
#include "tst_hatimestamp.moc"
