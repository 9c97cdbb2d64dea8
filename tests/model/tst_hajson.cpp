// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAJson.h"

#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Parses one JSON value the way the server's replies are parsed.
QJsonValue parse(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson("[" + json + "]");
    if (!document.isArray() || document.array().size() != 1)
        qFatal("bad fixture %s", json.constData());
    return document.array().at(0);
}

} // namespace

class TestHAJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("a string is text") << QByteArray(R"("Sala")") << std::optional<QString>(u"Sala"_s);
        QTest::newRow("an empty string is text") << QByteArray(R"("")") << std::optional<QString>(u""_s);
        QTest::newRow("a number is not text") << QByteArray("21.5") << std::optional<QString>();
        QTest::newRow("null is not text") << QByteArray("null") << std::optional<QString>();
        QTest::newRow("a Boolean is not text") << QByteArray("true") << std::optional<QString>();
        QTest::newRow("a list is not text") << QByteArray(R"(["a"])") << std::optional<QString>();
    }

    void text()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(HAJson::text(parse(json)), expected);
    }

    void number_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("an integer is a number") << QByteArray("128") << std::optional<double>(128);
        QTest::newRow("a fraction is a number") << QByteArray("-12.5") << std::optional<double>(-12.5);
        QTest::newRow("an exponent is a number") << QByteArray("1e3") << std::optional<double>(1000);
        QTest::newRow("a numeric text is not a number") << QByteArray(R"("21.5")") << std::optional<double>();
        QTest::newRow("a Boolean is not a number") << QByteArray("true") << std::optional<double>();
        QTest::newRow("null is not a number") << QByteArray("null") << std::optional<double>();
    }

    void number()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(HAJson::number(parse(json)), expected);
    }

    void nonFiniteNumbersAreAbsent()
    {
        QCOMPARE(HAJson::number(QJsonValue(std::numeric_limits<double>::quiet_NaN())), std::optional<double>());
        QCOMPARE(HAJson::number(QJsonValue(std::numeric_limits<double>::infinity())), std::optional<double>());
        QCOMPARE(HAJson::integer(QJsonValue(std::numeric_limits<double>::infinity())), std::optional<qint64>());
    }

    void integer_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("a whole number is an integer") << QByteArray("139") << std::optional<qint64>(139);
        QTest::newRow("zero is an integer") << QByteArray("0") << std::optional<qint64>(0);
        QTest::newRow("one is an integer") << QByteArray("1") << std::optional<qint64>(1);
        QTest::newRow("a negative whole number is an integer") << QByteArray("-5") << std::optional<qint64>(-5);
        QTest::newRow("3.0 is the integer 3") << QByteArray("3.0") << std::optional<qint64>(3);
        QTest::newRow("a fraction is not an integer") << QByteArray("3.5") << std::optional<qint64>();
        QTest::newRow("a tiny fraction is not an integer") << QByteArray("0.5") << std::optional<qint64>();
        QTest::newRow("the largest int64 is kept exactly")
            << QByteArray("9223372036854775807") << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("the smallest int64 is kept exactly")
            << QByteArray("-9223372036854775808") << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("an integer beyond 2^53 is kept exactly")
            << QByteArray("9007199254740993") << std::optional<qint64>(9007199254740993LL);
        QTest::newRow("2^63 is out of range") << QByteArray("9223372036854775808") << std::optional<qint64>();
        QTest::newRow("1e300 is out of range") << QByteArray("1e300") << std::optional<qint64>();
        QTest::newRow("-1e300 is out of range") << QByteArray("-1e300") << std::optional<qint64>();
        QTest::newRow("a numeric text is not an integer") << QByteArray(R"("3")") << std::optional<qint64>();
        QTest::newRow("true is not an integer") << QByteArray("true") << std::optional<qint64>();
        QTest::newRow("null is not an integer") << QByteArray("null") << std::optional<qint64>();
    }

    void integer()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(HAJson::integer(parse(json)), expected);
    }

    void boolean_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("true") << QByteArray("true") << std::optional<bool>(true);
        QTest::newRow("false") << QByteArray("false") << std::optional<bool>(false);
        QTest::newRow("the number 1 is not a Boolean") << QByteArray("1") << std::optional<bool>();
        QTest::newRow("the text true is not a Boolean") << QByteArray(R"("true")") << std::optional<bool>();
        QTest::newRow("null is not a Boolean") << QByteArray("null") << std::optional<bool>();
    }

    void boolean()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<bool>, expected);
        QCOMPARE(HAJson::boolean(parse(json)), expected);
    }

    void textList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QStringList>>("expected");
        QTest::newRow("a list of texts") << QByteArray(R"(["hs", "color_temp"])")
                                         << std::optional<QStringList>(QStringList{u"hs"_s, u"color_temp"_s});
        QTest::newRow("an empty list is an empty list, not absent")
            << QByteArray("[]") << std::optional<QStringList>(QStringList{});
        QTest::newRow("one number rejects the whole list")
            << QByteArray(R"(["light.a", 3, "light.b"])") << std::optional<QStringList>();
        QTest::newRow("one null rejects the whole list")
            << QByteArray(R"(["a", null])") << std::optional<QStringList>();
        QTest::newRow("a text is not a list") << QByteArray(R"("hs")") << std::optional<QStringList>();
        QTest::newRow("null is not a list") << QByteArray("null") << std::optional<QStringList>();
    }

    void textList()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QStringList>, expected);
        QCOMPARE(HAJson::textList(parse(json)), expected);
    }

    void integerList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QList<qint64>>>("expected");
        QTest::newRow("three integers") << QByteArray("[300, -5, 20]")
                                        << std::optional<QList<qint64>>(QList<qint64>{300, -5, 20});
        QTest::newRow("a fraction rejects the list") << QByteArray("[255, 127.5, 0]") << std::optional<QList<qint64>>();
        QTest::newRow("a text rejects the list") << QByteArray(R"([255, "0", 0])") << std::optional<QList<qint64>>();
        QTest::newRow("an out-of-range number rejects the list")
            << QByteArray("[1e300, 0, 0]") << std::optional<QList<qint64>>();
    }

    void integerList()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QList<qint64>>, expected);
        QCOMPARE(HAJson::integerList(parse(json)), expected);
    }

    void objectMembers()
    {
        const QJsonObject attrs = QJsonDocument::fromJson(R"({
            "friendly_name": "Sala", "brightness": 128, "assumed_state": true,
            "hvac_modes": ["off", "heat"], "nested": {"a": 1}, "empty": null
        })")
                                      .object();
        QCOMPARE(HAJson::text(attrs, u"friendly_name"), std::optional<QString>(u"Sala"_s));
        QCOMPARE(HAJson::integer(attrs, u"brightness"), std::optional<qint64>(128));
        QCOMPARE(HAJson::number(attrs, u"brightness"), std::optional<double>(128));
        QCOMPARE(HAJson::boolean(attrs, u"assumed_state"), std::optional<bool>(true));
        QCOMPARE(HAJson::textList(attrs, u"hvac_modes"), std::optional<QStringList>(QStringList{u"off"_s, u"heat"_s}));
        QVERIFY(HAJson::object(attrs, u"nested").has_value());
        QCOMPARE(HAJson::object(attrs, u"nested")->value(u"a").toInt(), 1);
        QVERIFY(!HAJson::object(attrs, u"friendly_name").has_value());
        QVERIFY(HAJson::array(attrs, u"hvac_modes").has_value());

        // Missing members and null members read as absent.
        QVERIFY(!HAJson::text(attrs, u"missing").has_value());
        QVERIFY(!HAJson::text(attrs, u"empty").has_value());
        QVERIFY(!HAJson::number(attrs, u"empty").has_value());
        QVERIFY(!HAJson::textList(attrs, u"missing").has_value());
    }
};

QTEST_GUILESS_MAIN(TestHAJson)
#include "tst_hajson.moc"
