// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HATextAttributes.h"
#include "model/mapping/EntityAttributes.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Entry = HATextAttributes::Entry;
using Entries = QList<Entry>;

// Copies the pairs in iteration order, so comparing two lists checks the order as well as the
// content.
Entries entriesOf(const HATextAttributes &texts)
{
    return Entries(texts.begin(), texts.end());
}

// Appends the pairs exactly as given, unsorted and with repeats. Sorting and dropping repeated
// keys is left to the builder and is what builtInKeyOrder() tests.
HATextAttributes built(const Entries &entries)
{
    HATextAttributes::Builder builder(entries.size());
    for (const Entry &entry : entries)
        builder.append(entry.key, entry.value);
    return builder.finish();
}

} // namespace

// Checks a map from text keys to text values that keeps its pairs sorted by key. It is filled in
// three ways, through the builder, an initializer list and insert(), and read back by iteration
// and by key. The last test goes through EntityAttributes to see which values of a JSON object end
// up in such a map.
class TestTextAttributes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInKeyOrder_data()
    {
        QTest::addColumn<Entries>("given");
        QTest::addColumn<Entries>("held");
        QTest::newRow("nothing holds nothing") << Entries{} << Entries{};
        QTest::newRow("pairs in order stay as given")
            << Entries{{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}} << Entries{{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}};
        QTest::newRow("pairs out of order are sorted by key")
            << Entries{{u"source"_s, u"TV"_s}, {u"app_name"_s, u"Netflix"_s}, {u"media_title"_s, u"Film"_s}}
            << Entries{{u"app_name"_s, u"Netflix"_s}, {u"media_title"_s, u"Film"_s}, {u"source"_s, u"TV"_s}};
        // Key "b" comes three times with others between, so repeats must be found even when they
        // are not neighbours. Of "old", "new" and "last" the last one given stays.
        QTest::newRow("of a key given twice the last value holds")
            << Entries{{u"b"_s, u"old"_s}, {u"a"_s, u"1"_s}, {u"b"_s, u"new"_s}, {u"c"_s, u"3"_s}, {u"b"_s, u"last"_s}}
            << Entries{{u"a"_s, u"1"_s}, {u"b"_s, u"last"_s}, {u"c"_s, u"3"_s}};
        // Order follows the character codes: "B" is 0x42, "b" is 0x62 and "é" is 0xE9. No locale
        // or case folding takes part.
        QTest::newRow("keys compare by exact text, case and all")
            << Entries{{u"b"_s, u"1"_s}, {u"B"_s, u"2"_s}, {u"é"_s, u"3"_s}}
            << Entries{{u"B"_s, u"2"_s}, {u"b"_s, u"1"_s}, {u"é"_s, u"3"_s}};
    }

    // Compares the whole sequence and then looks up each key, since a wrong order could also make
    // single lookups miss.
    void builtInKeyOrder()
    {
        QFETCH(Entries, given);
        QFETCH(Entries, held);
        const HATextAttributes texts = built(given);
        QCOMPARE(entriesOf(texts), held);
        QCOMPARE(texts.size(), held.size());
        for (const Entry &entry : held) {
            QVERIFY(texts.contains(entry.key));
            QCOMPARE(texts.value(entry.key), entry.value);
        }
    }

    // find() tells a key that is held with no text from a key that is not held, while value()
    // gives a null string for a missing one.
    void anAbsentKeyIsToldFromAnEmptyValue()
    {
        const HATextAttributes texts{{u"effect"_s, u""_s}, {u"source"_s, u"HDMI 1"_s}};
        QVERIFY(texts.find(u"effect"));
        QVERIFY(texts.find(u"effect")->isEmpty());
        // The absent keys probe different places in the order: "effects" falls between the two
        // held keys, "a" before both and "z" after both.
        QVERIFY(!texts.find(u"effects"));
        QVERIFY(!texts.find(u"a"));
        QVERIFY(!texts.find(u"z"));
        QVERIFY(texts.value(u"missing").isNull());
        QVERIFY(!HATextAttributes().contains(u"effect"));
    }

    void insertSetsOneKeyAndLeavesCopiesAlone()
    {
        const HATextAttributes original{{u"source"_s, u"HDMI 1"_s}};
        // The copy must behave as a separate map: the inserts below may not show up in `original`.
        HATextAttributes edited = original;
        QCOMPARE(edited, original);
        edited.insert(u"source"_s, u"HDMI 2"_s);
        // A new key that sorts before the existing one, so insert() has to place it in front and
        // not append it.
        edited.insert(u"app_name"_s, u"Kodi"_s);
        QCOMPARE(entriesOf(edited), (Entries{{u"app_name"_s, u"Kodi"_s}, {u"source"_s, u"HDMI 2"_s}}));
        QCOMPARE(entriesOf(original), (Entries{{u"source"_s, u"HDMI 1"_s}}));
        QVERIFY(edited != original);
    }

    void equalityComparesThePairs()
    {
        QCOMPARE(HATextAttributes(), HATextAttributes({}));
        // The same pairs in another order are equal, because both sides are held sorted. The lines
        // below change one thing at a time: the value, the case of the key, and the presence of
        // the pair.
        QCOMPARE((HATextAttributes{{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}),
                 (HATextAttributes{{u"b"_s, u"2"_s}, {u"a"_s, u"1"_s}}));
        QVERIFY((HATextAttributes{{u"a"_s, u"1"_s}}) != (HATextAttributes{{u"a"_s, u"2"_s}}));
        QVERIFY((HATextAttributes{{u"a"_s, u"1"_s}}) != (HATextAttributes{{u"A"_s, u"1"_s}}));
        QVERIFY((HATextAttributes{{u"a"_s, u"1"_s}}) != HATextAttributes());
    }

    // The attributes of an entity keep every text and only the texts.
    void anEntityKeepsEveryTextAttribute()
    {
        // Mixes texts with a number, a list, a boolean and a null. Just the strings are kept, and
        // "Äpfel" comes last because its first letter has a higher code than "z".
        const QJsonObject attrs = QJsonDocument::fromJson(R"({"friendly_name": "Den TV", "volume_level": 0.4,
            "source_list": ["HDMI 1", "HDMI 2"], "source": "HDMI 1", "is_volume_muted": false, "media_title": "",
            "zzz_custom": "x", "entity_picture": null, "Äpfel": "ü"})")
                                      .object();
        const HAMapping::EntityAttributes attributes(attrs);
        QCOMPARE(entriesOf(attributes.texts()), (Entries{{u"friendly_name"_s, u"Den TV"_s},
                                                         {u"media_title"_s, u""_s},
                                                         {u"source"_s, u"HDMI 1"_s},
                                                         {u"zzz_custom"_s, u"x"_s},
                                                         {u"Äpfel"_s, u"ü"_s}}));
        QCOMPARE(attributes.text(u"source"), u"HDMI 1"_s);
        // A number asked for as text gives no value at all, not "0.4".
        QCOMPARE(attributes.text(u"volume_level"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestTextAttributes)
#include "tst_textattributes.moc"
