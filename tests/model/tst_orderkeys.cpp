// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyntheticHome.h"
#include "TestData.h"
#include "model/LocalizedOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds four lists of names (sample data, a generated home, handwritten cases and a pseudo-random
// mix), crosses them with seven locales, and holds precomputed sort keys against direct comparison
// of the texts. LocalizedOrder is given no locale here, so the default QLocale has to be set
// before it is built. Each row then checks the keys twice: pair by pair, and through two sorts of
// the whole list. Comparison results may differ in size and still agree, so they are reduced to
// -1, 0 or 1 before they are matched.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Takes a JSON array of states and reads attributes.friendly_name from each. A state without that
// text adds an empty string, so the list keeps one entry per state. Text that does not parse as an
// array gives an empty list, which the test rejects later.
QStringList friendlyNames(const QByteArray &statesJson)
{
    QStringList names;
    // array() returns an object that holds its own share of the data, so the loop can go on after
    // the temporary document is gone.
    for (const QJsonValue &state : QJsonDocument::fromJson(statesJson).array())
        names << state.toObject().value("attributes"_L1).toObject().value("friendly_name"_L1).toString();
    return names;
}

// Short texts drawn from a few characters that collate close together or
// trip the quick path: case, accents, decomposed accents, digits with and
// without leading zeros, spaces and punctuation, letters outside Latin-1.
// (No Arabic-Indic digits here: ICU's own sort keys and comparison disagree
// on some mixes of them with ASCII digits, e.g. "0\u0661\u00e7" against "0z",
// and where no quick keys are made, key() is ICU's sort key.)
QStringList tangledNames(int count)
{
    // The pieces matter most in combination: "e" followed by U+0301 equals "é", and "0" before
    // "10" makes a leading zero. "ch" sorts as a letter of its own in Czech, "aa" is special in
    // Danish, and "ı" is in Turkish.
    const QStringList pieces{u"a"_s,      u"A"_s,    u"á"_s,  u"Á"_s,  u"b"_s,   u"e"_s,  u"é"_s, u"e\u0301"_s,
                             u"1"_s,      u"2"_s,    u"10"_s, u"01"_s, u"007"_s, u"0"_s,  u" "_s, u"-"_s,
                             u"_"_s,      u"."_s,    u"ß"_s,  u"æ"_s,  u"ç"_s,   u"c"_s,  u"ł"_s, u"ı"_s,
                             u"\u00a0"_s, u"🙂"_s, u"Z"_s,  u"z"_s,  u"ch"_s,  u"aa"_s, u"ø"_s, u"\t"_s};
    // The fixed start value gives the same names on every run, so a failing pair can be
    // reproduced.
    std::uint64_t state = 1;
    const auto next = [&state](int bound) {
        // The product is expected to wrap modulo 2^64, which is well defined for unsigned types.
        // The low bits of such a generator repeat quickly, so the shift drops 33 of them. The 31
        // bits left also fit an int. The bound must be above zero.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return int((state >> 33) % std::uint64_t(bound));
    };
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name;
        // next(6) gives 0 to 5 and the loop still runs at 0, so a name has one to six pieces and
        // is never empty: a draw of 3 gives four pieces.
        for (int length = next(6); length >= 0; --length)
            name += pieces[next(int(pieces.size()))];
        names << name;
    }
    return names;
}

} // namespace

// LocalizedOrder::key() must order names exactly as LocalizedOrder::compare()
// does, ties included, whether it takes its quick path or the collator's.
class TestOrderKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default locale is shared by the whole process. Qt Test calls this after each row, even a
    // failed one, so no row leaves its locale to the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void keysCompareAsTheCollator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("fromSamples");

        const QStringList real = friendlyNames(TestData::readSample(u"states-real.json"_s));
        const QStringList synthetic = friendlyNames(SyntheticHome::generate(1500).statesJson);
        // Near neighbours sit together so that small differences decide. "Lamp 2", "Lamp 02" and
        // "lamp 10" try number order and leading zeros. "a=" followed by U+0338 is canonically
        // equal to "a≠", so a plain ASCII character can change meaning through the one after it.
        // The 20-digit numbers exceed a signed 64-bit integer, and the runs of 240 digits and more
        // exceed any built-in one.
        const QStringList crafted{u""_s,
                                  u" "_s,
                                  u"Lamp 2"_s,
                                  u"lamp 10"_s,
                                  u"Lamp 02"_s,
                                  u"Lamp 2a"_s,
                                  u"Lamp2"_s,
                                  u"Lamp  2"_s,
                                  u"Lamp-2"_s,
                                  u"Lamp_2"_s,
                                  u"Lâmpada 1"_s,
                                  u"Lampada 1"_s,
                                  u"LAMPADA 1"_s,
                                  u"Área"_s,
                                  u"Area"_s,
                                  u"area"_s,
                                  u"Arena"_s,
                                  u"Escritório"_s,
                                  u"Escritorio"_s,
                                  u"Escrito\u0301rio"_s,
                                  u"Cozinha"_s,
                                  u"cozinha"_s,
                                  u"Côzinha"_s,
                                  u"Sala 1"_s,
                                  u"Sala 1.5"_s,
                                  u"Sala 1,5"_s,
                                  u"Sala 12345678901234567890"_s,
                                  u"Sala 12345678901234567891"_s,
                                  u"Sala \u0661"_s,
                                  u"Sala 1\u0661"_s,
                                  u"Sala 2"_s,
                                  u"Sala 10"_s,
                                  u"Sala 12"_s,
                                  u"a=\u0338"_s,
                                  u"a<\u0338"_s,
                                  u"a>\u0338"_s,
                                  u"a≮"_s,
                                  u"a≠"_s,
                                  u"a="_s,
                                  u"a<"_s,
                                  u"a>"_s,
                                  u"a=b"_s,
                                  u"a+"_s,
                                  u"Straße"_s,
                                  u"Strasse"_s,
                                  u"Ærø"_s,
                                  u"Aero"_s,
                                  u"TV 🙂"_s,
                                  u"TV"_s,
                                  u"TV!"_s,
                                  u"tv?"_s,
                                  u"#1"_s,
                                  u"$1"_s,
                                  u"~"_s,
                                  u"0"_s,
                                  u"00"_s,
                                  u"0a"_s,
                                  u"a0"_s,
                                  u"a00"_s,
                                  u"Ilha"_s,
                                  u"ılha"_s,
                                  u"İlha"_s,
                                  u"Chave"_s,
                                  u"Cave"_s,
                                  u"Ñandu"_s,
                                  u"Nandu"_s,
                                  u"Ÿ"_s,
                                  u"y"_s,
                                  u"Luz\tSala"_s,
                                  u"Luz Sala"_s,
                                  u"Luz\u00a0Sala"_s,
                                  QString(250, u'9'),
                                  QString(250, u'9') + u'8',
                                  u"1"_s + QString(240, u'0')};
        const QStringList tangled = tangledNames(600);

        for (const char *locale : {"C", "en_US", "pt_BR", "pt_PT", "da_DK", "tr_TR", "cs_CZ"}) {
            // The column is a QString, and Qt Test converts the const char * to one when it is
            // streamed in.
            QTest::addRow("%s: the real installation's names", locale) << locale << real << true;
            QTest::addRow("%s: synthetic names", locale) << locale << synthetic << false;
            QTest::addRow("%s: digits, accents, case and other scripts", locale) << locale << crafted << false;
            QTest::addRow("%s: names that collate close together", locale) << locale << tangled << false;
        }
    }

    void keysCompareAsTheCollator()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, names);
        QFETCH(bool, fromSamples);
        // Stays ahead of the empty-list check, so that for the sample rows the requirement on the
        // samples is dealt with first.
        if (fromSamples)
            MOXEL_REQUIRE_HA_SAMPLES();
        QVERIFY(!names.isEmpty());

        QLocale::setDefault(QLocale(locale));
        const LocalizedOrder order;
        std::vector<LocalizedOrder::Key> keys;
        // Keys are added in list order, so keys[i] belongs to names[i]; the pair loop and the sort
        // by key both rely on that shared index.
        for (const QString &name : std::as_const(names))
            keys.push_back(order.key(name));

        // Every pair, when the list is small enough; else each name against
        // a spread of others. Both ways round, so ties must agree too.
        const qsizetype n = names.size();
        // Lists of up to 700 names use a stride of 1. With 1500 names it is 5, so name 7 meets
        // names 2, 7, 12 and so on. Starting at i % stride keeps i and j in the same remainder
        // class, which is why each pair is met in both directions and each name also meets itself.
        const qsizetype stride = n <= 700 ? 1 : n / 300;
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = i % stride; j < n; j += stride) {
                const int expected = sign(order.compare(names[i], names[j]));
                if (sign(keys[std::size_t(i)].compare(keys[std::size_t(j)])) != expected)
                    QFAIL(qPrintable(u"\"%1\" against \"%2\": the key says %3, the collator %4"_s.arg(
                        names[i], names[j], QString::number(keys[std::size_t(i)].compare(keys[std::size_t(j)])),
                        QString::number(expected))));
            }
        }

        // A stable sort by key lists the names exactly as one by the collator.
        std::vector<qsizetype> byKey(static_cast<std::size_t>(n));
        // Both sorts start from the indexes 0, 1, 2 and so on. Tied names therefore keep their
        // list order in both, and a tie seen by only one side can show up as a different result.
        std::iota(byKey.begin(), byKey.end(), 0);
        std::vector<qsizetype> byCollator = byKey;
        // Sorting goes through the key's operator< and lessThan(), which the pair loop does not
        // call, so these must agree with each other too.
        std::stable_sort(byKey.begin(), byKey.end(),
                         [&](qsizetype a, qsizetype b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
        std::stable_sort(byCollator.begin(), byCollator.end(),
                         [&](qsizetype a, qsizetype b) { return order.lessThan(names[a], names[b]); });
        QVERIFY(byKey == byCollator);
    }
};

QTEST_GUILESS_MAIN(TestOrderKeys)
#include "tst_orderkeys.moc"
