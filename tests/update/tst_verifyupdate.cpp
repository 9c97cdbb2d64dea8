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
};

QTEST_GUILESS_MAIN(TestVerifyUpdate)
#include "tst_verifyupdate.moc"
