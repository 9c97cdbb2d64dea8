// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/LocalizedOrder.h"
#include "model/TextFolding.h"

#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// Checks two helpers for text: one reduces a text to plain lower-case words, the other sorts names
// the way people read them. Sorting is tested twice on the same input, by comparing pairs and by
// precomputed sort keys, and both must give the same list. The sorting test changes the default
// locale, which cleanup() resets after each row.
class TestTextOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The columns are QString, and plain literals still fit because Qt Test converts them on the
    // way in.
    void wordForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("accents and capitals fold away") << u"Escritório"_s << "escritorio";
        QTest::newRow("entity ids split at dots and underscores") << "climate.ar_sala_de_estar"
                                                                  << "climate ar sala de estar";
        QTest::newRow("runs of separators give one space") << "  Sala -- de__Estar!! "
                                                           << "sala de estar";
        QTest::newRow("digits belong to words") << "Quarto 2"
                                                << "quarto 2";
        QTest::newRow("punctuation alone gives nothing") << "-- !! --"
                                                         << "";
        QTest::newRow("cedilla and tilde") << u"Área de Serviço, Cômodo São"_s << "area de servico comodo sao";
        // The first word is spelled with "e" plus a combining accent, the second with a single
        // "É". Both must fold to "cafe".
        QTest::newRow("precomposed and decomposed forms agree") << u"Cafe\u0301 CAFÉ"_s << "cafe cafe";
        QTest::newRow("emoji separates words") << u"Sala🛋️Estar"_s << "sala estar";
        // This letter takes two UTF-16 units, so looking at one unit at a time would not recognise
        // it as a letter and would split the word. It is also kept as it is, not folded to "a".
        QTest::newRow("letters outside the BMP stay in the word") << u"a𝐀b"_s << u"a𝐀b"_s;
        QTest::newRow("empty") << ""
                               << "";
    }

    void wordForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QCOMPARE(TextFolding::words(text), words);
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("sorted");

        // Numbers compare by value, so "lamp 2" comes before "Lamp 10" whatever the case.
        // "abacate" precedes "ábaco" because the accent is passed over and the fifth letters
        // decide, "a" before "o".
        const QStringList names{"Lamp 10", "lamp 2", "Zeta", u"ábaco"_s, "Lamp 1", "abacate"};
        const QStringList expected{"abacate", u"ábaco"_s, "Lamp 1", "lamp 2", "Lamp 10", "Zeta"};
        QTest::newRow("C locale still sorts numbers by value and accents beside their letter")
            << "C" << names << expected;
        QTest::newRow("Brazilian Portuguese") << "pt_BR" << names << expected;
        QTest::newRow("names equal but for case keep their input order")
            << "en_US" << QStringList{"quarto", "Quarto", "QUARTO", "Ana"}
            << QStringList{"Ana", "quarto", "Quarto", "QUARTO"};
    }

    void naturalOrder()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, input);
        QFETCH(QStringList, sorted);

        // Has to come before `order` is created, since that takes no locale argument and depends
        // on the default.
        QLocale::setDefault(QLocale(locale));
        const LocalizedOrder order;
        QStringList byCompare = input;
        // A stable sort is needed because names that differ only in case count as equal and are
        // expected in their input order.
        std::stable_sort(byCompare.begin(), byCompare.end(),
                         [&](const QString &a, const QString &b) { return order.lessThan(a, b); });
        QCOMPARE(byCompare, sorted);

        // Sort keys give the same order as pairwise comparison.
        std::vector<std::pair<QCollatorSortKey, QString>> keyed;
        for (const QString &name : input)
            keyed.emplace_back(order.sortKey(name), name);
        // Compares the keys alone. Bringing in the names would break ties that must keep their
        // input order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        QStringList byKey;
        for (const auto &entry : keyed)
            byKey << entry.second;
        QCOMPARE(byKey, sorted);
    }
};

// Needs no display, as it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestTextOrder)
#include "tst_textorder.moc"
