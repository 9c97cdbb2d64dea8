// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/IsolatedText.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

class TestIsolatedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNameIsIsolatedAndCannotLeakOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a plain name") << u"Sofa"_s << u"\u2068Sofa\u2069"_s;
        QTest::newRow("an empty name") << QString() << u"\u2068\u2069"_s;
        QTest::newRow("a right-to-left override stays inside")
            << u"Lamp \u202Eevil"_s << u"\u2068Lamp \u202Eevil\u2069"_s;
        QTest::newRow("a Hebrew name keeps its own direction") << u"מטבח"_s << u"\u2068מטבח\u2069"_s;
        QTest::newRow("a stray isolate terminator cannot close ours early")
            << u"a\u2069\u202Eb"_s << u"\u2068a\u202Eb\u2069"_s;
        QTest::newRow("an isolate the name opens and closes is kept")
            << u"\u2067x\u2069y"_s << u"\u2068\u2067x\u2069y\u2069"_s;
        QTest::newRow("an isolate the name leaves open ends with ours")
            << u"\u2066x"_s << u"\u2068\u2066x\u2069\u2069"_s;
    }

    void aNameIsIsolatedAndCannotLeakOut()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(IsolatedText::name(name), expected);
    }
};

QTEST_GUILESS_MAIN(TestIsolatedText)
#include "tst_isolatedtext.moc"
