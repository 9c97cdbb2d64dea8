// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real programs end to end: the release tool makes a signed release, the
// feed serves it on 127.0.0.1, and `moxel --verify-update` fetches, verifies
// and stages it. The program inside the release is the release tool's own
// executable, a real x86-64 program of this build: moxel itself weighs close
// to 200 MB in a sanitizer build, too much to pack on every test run.

#include "ReleaseToolFeed.h"
#include "SigningKey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestVerifyUpdate : public QObject
{
    Q_OBJECT

    ReleaseToolFeed m_feed{QStringLiteral(MOXEL_RELEASE_TOOL)};

    QString releaseFolder(const QString &version) const { return m_feed.filePath(u"release-"_s + version); }

    void serveRelease(const QString &version)
    {
        QFile latest(releaseFolder(version) + u"/latest.json"_s);
        QVERIFY(latest.open(QIODevice::ReadOnly));
        m_feed.serve(latest.readAll(), version, releaseFolder(version) + u'/' + version + u"/Moxel.zip"_s);
    }

    static ProgramRun verify(const QProcessEnvironment &environment)
    {
        return ProgramRun::of(QStringLiteral(MOXEL_EXECUTABLE), {u"--verify-update"_s}, environment);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const std::optional<QString> failed = m_feed.setUp();
        QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
        QCOMPARE(QByteArray::fromBase64(m_feed.feedKey().toLatin1()).size(), 32);
        // A key file is never overwritten.
        const ProgramRun again = m_feed.runTool({u"keygen"_s, m_feed.feedKeyFile()});
        QCOMPARE(again.exitStatus, QProcess::NormalExit);
        QCOMPARE(again.exitCode, 1);

        // One release of the real program (the in-process self-test tests
        // cover the other versions).
        for (const QString &version : {u"1.5.0"_s}) {
            const ProgramRun made =
                m_feed.makeRelease(QStringLiteral(MOXEL_RELEASE_TOOL), version, releaseFolder(version));
            QVERIFY2(made.exitStatus == QProcess::NormalExit && made.exitCode == 0, made.err.constData());
        }
    }

    void verifiesAReleaseOfTheRealProgram()
    {
        const QString version = u"1.5.0"_s;
        serveRelease(version);
        QTemporaryDir staging;
        const ProgramRun run = verify(m_feed.environment(staging.path()));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, "Verified release " + version.toLatin1() +
                              ": publisher signature, archive, bundle and architecture\n");
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void aBuildThatTrustsAnotherPublisherRefuses()
    {
        serveRelease(u"1.5.0"_s);
        QTemporaryDir staging;
        QProcessEnvironment other = m_feed.environment(staging.path());
        other.insert(u"MOXEL_TEST_UPDATE_PUBLISHER_KEY"_s, SigningKey::generate().publicKeyBase64());
        const ProgramRun run = verify(other);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray("Update verification failed: Failed to download update: Invalid application "
                                     "signature or a different developer.\n"));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The archive's address answers with an error: one line, the failure,
    // and nothing of the network library's own (a failed reply aborted a
    // second time made it print a warning before the line in most runs).
    void anArchiveThatIsNotThereGivesOneLine_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << 404;
        QTest::newRow("a server error") << 500;
    }
    void anArchiveThatIsNotThereGivesOneLine()
    {
        QFETCH(int, status);
        serveRelease(u"1.5.0"_s);
        m_feed.answerArchive(u"1.5.0"_s, status);
        QTemporaryDir staging;
        for (int run = 0; run < 8; ++run) {
            const ProgramRun verified = verify(m_feed.environment(staging.path()));
            QCOMPARE(verified.out, QByteArray());
            QCOMPARE(verified.err, QByteArray("Update verification failed: Failed to download update: HTTP\n"));
            QCOMPARE(verified.exitCode, 1);
            QCOMPARE(QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        }
    }

    // A release made into a folder named relative to the working folder is
    // as whole as one made into an absolute one, and verifies.
    void makesAReleaseIntoARelativeFolder()
    {
        QTemporaryDir working;
        const QString version = u"1.5.1"_s;
        const ProgramRun made =
            m_feed.makeRelease(QStringLiteral(MOXEL_RELEASE_TOOL), version, u"rel-out"_s, 60'000, working.path());
        QVERIFY2(made.exitStatus == QProcess::NormalExit && made.exitCode == 0, made.err.constData());
        const QString out = working.filePath(u"rel-out"_s);
        QFile latest(out + u"/latest.json"_s);
        QVERIFY(latest.open(QIODevice::ReadOnly));
        m_feed.serve(latest.readAll(), version, out + u'/' + version + u"/Moxel.zip"_s);
        QTemporaryDir staging;
        const ProgramRun run = verify(m_feed.environment(staging.path()));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestVerifyUpdate)
#include "tst_verifyupdate.moc"
