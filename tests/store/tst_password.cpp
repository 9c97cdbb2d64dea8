// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/auth/Password.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks that a secret changes hands without leaving a readable copy: taking text into a Password
// empties the source string, moving a Password empties the old holder, and wiping empties a string
// or byte array without touching memory it does not own alone.
class PasswordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesTheTypedTextAndLeavesNoCopyBehind()
    {
        QString typed = u"correct horse ☃"_s;
        // The literal has no buffer of its own. detach() gives it one, as typed text has, which
        // can then be overwritten.
        typed.detach();
        Password password = Password::fromText(typed);
        QVERIFY(typed.isEmpty());
        QCOMPARE(password.utf8(), QByteArrayView("correct horse \xe2\x98\x83"));

        Password moved = std::move(password);
        QVERIFY(password.isEmpty()); // NOLINT(bugprone-use-after-move)
        QCOMPARE(moved.utf8(), QByteArrayView("correct horse \xe2\x98\x83"));
        moved = Password();
        QVERIFY(moved.isEmpty());
    }

    void wipeWritesOnlyThroughItsOwnBuffer()
    {
        // Literal text lives in read-only memory: writing there would crash.
        QString literal = u"literal"_s;
        Password::wipe(literal);
        QVERIFY(literal.isEmpty());
        QByteArray literalBytes = QByteArrayLiteral("literal");
        Password::wipe(literalBytes);
        QVERIFY(literalBytes.isEmpty());

        // Another holder of a shared buffer keeps its text.
        QString shared = u"shared"_s;
        shared.detach();
        // The copy shares the buffer, so wiping it in place would destroy this text too.
        const QString other = shared;
        Password::wipe(shared);
        QVERIFY(shared.isEmpty());
        QCOMPARE(other, u"shared"_s);
    }
};

QTEST_GUILESS_MAIN(PasswordTest)
#include "tst_password.moc"
