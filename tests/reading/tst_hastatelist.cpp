// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "JsonText.h"
#include "StateObjects.h"
#include "SyntheticHome.h"
#include "TestData.h"
#include "model/HAEntityMapper.h"
#include "model/L10n.h"
#include "reading/HAStateList.h"
#include "reading/MappedBuffer.h"
#include "reading/StateListMapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What Qt's reader makes of a text read whole: the one answer a states list
// must agree with.
struct Whole {
    bool isJson = false;
    bool isArray = false;
    QJsonArray elements;
};

Whole readWhole(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    return {error.error == QJsonParseError::NoError, document.isArray(), document.array()};
}

QJsonArray objectsOf(const QJsonArray &values)
{
    QJsonArray objects;
    for (const QJsonValue &value : values)
        objects.append(value.toObject());
    return objects;
}

// `text` in a buffer of its own, as the client inflates a compressed answer.
MappedBuffer bufferOf(const QByteArray &text)
{
    MappedBuffer buffer(text.size() + 1, text.size());
    std::copy(text.cbegin(), text.cend(), buffer.data());
    buffer.finish(text.size());
    return buffer;
}

// Empty when the list agrees with Qt's reader on `text`, else what differs.
QString disagreement(const QByteArray &text)
{
    const Whole whole = readWhole(text);
    QJsonParseError error;
    const std::optional<HAStateList> states = HAStateList::fromJson(text, &error);
    const bool isJson = error.error == QJsonParseError::NoError;
    if (isJson != whole.isJson)
        return u"read as JSON: %1, by Qt: %2"_s.arg(isJson).arg(whole.isJson);
    if (states.has_value() != (whole.isJson && whole.isArray))
        return u"read as an array: %1, by Qt: %2"_s.arg(states.has_value()).arg(whole.isArray);
    if (states && objectsOf(*states) != objectsOf(whole.elements))
        return u"the elements differ"_s;
    return {};
}

// A few states in the shapes the server sends, with the characters a reader
// can stumble on.
QByteArray smallStates()
{
    return jsonText(
        "["
        " {'entity_id':'light.sala','state':'on','attributes':{'friendly_name':'Sala \\u00e9 \\'x\\' \\\\ "
        "\\/','brightness':128,"
        "  'rgb_color':[255,10,0],'hs_color':[12.5,-0.0],'min_mireds':153,'supported_features':44,'effect_list':null,"
        "  'is_on':true,'off':false,'temp':2.5e1,'big':1E+2,'tiny':-3.25e-2,'zero':0},"
        "  'last_updated':'2026-12-18T05:00:00.123456+00:00'},"
        " {'entity_id':'sensor.t\\u00e9mp','state':'21.5','attributes':{'unit_of_measurement':'°C','device_class':'"
        "temperature',"
        "  'nested':{'a':[{'b':[[],{}]}]}}},"
        " {'entity_id':'scene.noite','state':'2026-12-18T04:00:00+00:00','attributes':{'entity_id':['light.sala'],"
        "  'friendly_name':'Noite 🌙 \\ud83c\\udf19'}},"
        " 17, 'text', [1,2], null, true"
        "]");
}

} // namespace

// The server's states answer read one element at a time, and the same
// answer read whole by Qt's reader: they must never disagree.
class TestHAStateList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void agreesWithQtsReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("lazily");

        QTest::newRow("an empty list") << QByteArray("[]") << true;
        QTest::newRow("an empty list in spaces, tabs and line ends") << QByteArray(" \t\r\n[ \n ]\r\n") << true;
        QTest::newRow("states after a byte order mark") << QByteArray("\xEF\xBB\xBF[{\"a\":1}]") << true;
        QTest::newRow("states with escapes, numbers, literals and other elements") << smallStates() << true;
        QTest::newRow("a key given twice keeps its last value") << jsonText("[{'state':'a','state':'b'}]") << true;
        QTest::newRow("an escaped lone surrogate") << jsonText("[{'a':'\\ud800'}]") << true;
        QTest::newRow("a non-character written out") << QByteArray("[{\"a\":\"\xEF\xBF\xBE\"}]") << true;
        QTest::newRow("the largest code point") << QByteArray("[{\"a\":\"\xF4\x8F\xBF\xBF\"}]") << true;

        // Left to Qt's reader, which takes or refuses them itself.
        QTest::newRow("a number past the double range") << jsonText("[{'a':1e999}]") << false;
        QTest::newRow("a number of many digits") << jsonText("[{'a':123456789012345678901234567890}]") << false;
        QTest::newRow("a number below the double range") << jsonText("[{'a':1e-999}]") << false;
        QTest::newRow("a number without its integer part") << jsonText("[{'a':.5}]") << false;
        QTest::newRow("a number ending in its point") << jsonText("[{'a':1.}]") << false;
        QTest::newRow("a control character inside a text") << QByteArray("[{\"a\":\"x\ty\"}]") << false;
        QTest::newRow("an escape outside the standard's") << jsonText("[{'a':'\\q'}]") << false;
        QTest::newRow("nesting deeper than states go") << QByteArray(100, '[') + QByteArray(100, ']') << false;
        QTest::newRow("an object, not a list") << jsonText("{'entity_id':'light.a'}") << false;
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("HTML") << QByteArray("<html></html>") << false;
        QTest::newRow("a list cut short") << jsonText("[{'a':") << false;
        QTest::newRow("a text never closed") << jsonText("[{'a':'b}]") << false;
        QTest::newRow("a comma before the end") << jsonText("[{'a':1},]") << false;
        QTest::newRow("a comma before an object's end") << jsonText("[{'a':1,}]") << false;
        QTest::newRow("two commas") << jsonText("[1,,2]") << false;
        QTest::newRow("a missing colon") << jsonText("[{'a' 1}]") << false;
        QTest::newRow("a key that is not a text") << jsonText("[{a:1}]") << false;
        QTest::newRow("something after the list") << jsonText("[] x") << false;
        QTest::newRow("a second list") << jsonText("[][]") << false;
        QTest::newRow("a misspelt literal") << jsonText("[nul]") << false;
        QTest::newRow("a literal cut at the end") << jsonText("[tru") << false;
        QTest::newRow("a leading zero") << jsonText("[01]") << false;
        QTest::newRow("a minus alone") << jsonText("[-]") << false;
        QTest::newRow("an exponent without digits") << jsonText("[1e]") << false;
        QTest::newRow("a plus sign") << jsonText("[+1]") << false;
        QTest::newRow("a short unicode escape") << jsonText("[{'a':'\\u12'}]") << false;
        QTest::newRow("a bad hex digit") << jsonText("[{'a':'\\u12g4'}]") << false;
        QTest::newRow("a backslash at the end") << QByteArray("[\"\\") << false;
        QTest::newRow("a stray continuation byte") << QByteArray("[\"\x80\"]") << false;
        QTest::newRow("an overlong slash") << QByteArray("[\"\xC0\xAF\"]") << false;
        QTest::newRow("a surrogate written out") << QByteArray("[\"\xED\xA0\x80\"]") << false;
        QTest::newRow("a code point past the last") << QByteArray("[\"\xF4\x90\x80\x80\"]") << false;
        QTest::newRow("a sequence cut by the quote") << QByteArray("[\"\xE2\x82\"]") << false;
        QTest::newRow("a NUL between elements") << QByteArray("[1,\0 2]", 7) << false;
    }

    void agreesWithQtsReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, lazily);
        QCOMPARE(disagreement(text), QString());
        QJsonParseError error;
        const std::optional<HAStateList> states = HAStateList::fromJson(text, &error);
        QCOMPARE(states && states->readsLazily(), lazily);
    }

    // Every text one edit away from a valid answer, read both ways: a
    // reading that took a text Qt refuses, cut an element in the wrong
    // place or lost a value would show here.
    void agreesWithQtsReaderOnEveryNearMiss()
    {
        const QByteArray valid = smallStates();
        static const QByteArray kInserted = QByteArray("\"\\,:[]{}0-.e+ tnu\x80\xC3\xED", 20);
        QRandomGenerator random(20261218);
        int lazily = 0;
        for (int i = 0; i < 20000; ++i) {
            QByteArray text = valid;
            const qsizetype at = random.bounded(text.size());
            const char inserted = kInserted.at(random.bounded(kInserted.size()));
            switch (random.bounded(3)) {
            case 0:
                text.remove(at, 1);
                break;
            case 1:
                text.insert(at, inserted);
                break;
            default:
                text[at] = inserted;
                break;
            }
            const QString difference = disagreement(text);
            if (!difference.isEmpty())
                QFAIL(qPrintable(u"%1 for: %2"_s.arg(difference, QString::fromUtf8(text.toPercentEncoding()))));
            QJsonParseError error;
            const std::optional<HAStateList> states = HAStateList::fromJson(text, &error);
            lazily += states && states->readsLazily();
        }
        // Most near misses still read, and are read lazily.
        QVERIFY2(lazily > 1000, qPrintable(QString::number(lazily)));
    }

    // A list read from a buffer of its own keeps the buffer for as long as
    // any copy of it lives; one that Qt's reader read whole needs none.
    void copiesKeepTheirBuffer_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("lazily");
        QTest::newRow("read in place") << QByteArray(R"([{"entity_id":"light.a","state":"on"},{"b":[1,2]},3])") << true;
        QTest::newRow("read whole by Qt (nested deeper than the quick reading goes)")
            << QByteArray("[" + QByteArray(70, '[') + QByteArray(70, ']') + R"(,{"entity_id":"light.a"}])") << false;
    }

    void copiesKeepTheirBuffer()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, lazily);
        std::optional<HAStateList> copy;
        {
            QJsonParseError error;
            std::optional<HAStateList> states = HAStateList::fromJson(bufferOf(text), &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            QVERIFY(states);
            QCOMPARE(states->readsLazily(), lazily);
            copy = *states;
        }
        QCOMPARE(objectsOf(*copy), objectsOf(readWhole(text).elements));
    }

    // The answers users have: a real installation's and a large synthetic
    // home's, read lazily, map to exactly what the whole tree maps to.
    void mapsAsTheWholeTreeDoes_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QByteArray>("statesJson");
        QTest::addColumn<QByteArray>("areasJson");
        QTest::newRow("the real installation")
            << true << TestData::readSample(u"states-real.json"_s) << TestData::readSample(u"areas-real.json"_s);
        const SyntheticHome::Installation home = SyntheticHome::generate(5000, 3);
        QTest::newRow("a synthetic home of 5,000 entities") << false << home.statesJson << home.areasJson;
    }

    void mapsAsTheWholeTreeDoes()
    {
        QFETCH(bool, sample);
        QFETCH(QByteArray, statesJson);
        QFETCH(QByteArray, areasJson);
        if (sample)
            MOXEL_REQUIRE_HA_SAMPLES();
        const HAEntityMapper::Areas areas =
            HAEntityMapper::parseAreasResponse(QJsonDocument::fromJson(areasJson).array());
        const HATimestamp now = *HATimestamp::parse(u"2026-12-18T05:00:00+00:00"_s);
        // Read from a buffer of its own, as the client reads a compressed
        // answer, which users' servers send.
        QJsonParseError error;
        const std::optional<HAStateList> lazy = HAStateList::fromJson(bufferOf(statesJson), &error);
        QVERIFY(lazy);
        QVERIFY(lazy->readsLazily());
        const QJsonArray whole = QJsonDocument::fromJson(statesJson).array();
        QCOMPARE(lazy->size(), whole.size());

        const HAEntityMapper::MappedStates fromText = StateListMapper::map(*lazy, areas, {}, now, u"°C"_s);
        const HAEntityMapper::MappedStates fromTree = HAEntityMapper::mapStates(whole, areas, {}, now, u"°C"_s);
        QVERIFY(fromTree.devices.size() > 100);
        QCOMPARE(fromText.devices.size(), fromTree.devices.size());
        QVERIFY(fromText.devices == fromTree.devices);
        QVERIFY(fromText.scenes == fromTree.scenes);
    }
};

QTEST_GUILESS_MAIN(TestHAStateList)
#include "tst_hastatelist.moc"
