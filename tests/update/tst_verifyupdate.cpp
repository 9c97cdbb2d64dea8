// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real programs end to end: the release tool makes a signed release, the
// feed serves it on 127.0.0.1, and `moxel --verify-update` fetches, verifies
// and stages it. The program inside the release is the release tool's own
// executable, a real x86-64 program of this build: moxel itself weighs close
// to 200 MB in a sanitizer build, too much to pack on every test run.

#include "SigningKey.h"
#include "TestCertificates.h"
#include "UpdateFeedServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program while the event loop (and so the feed) keeps running.
Run runProgram(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted() ||
        !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60'000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class TestVerifyUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    TestCertificateAuthority m_authority{u"Moxel test feed authority"_s};
    UpdateFeedServer m_server{m_authority.issueServerCertificate()};
    QString m_feedKey;
    QString m_publisherKey;

    QProcessEnvironment environment(const QString &staging) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(u"MOXEL_TEST_UPDATE_BASE_URL"_s, m_server.baseURL());
        environment.insert(u"MOXEL_TEST_UPDATE_FEED_KEY"_s, m_feedKey);
        environment.insert(u"MOXEL_TEST_UPDATE_PUBLISHER_KEY"_s, m_publisherKey);
        environment.insert(u"MOXEL_TEST_UPDATE_CA_FILE"_s, m_folder.filePath(u"authority.pem"_s));
        environment.insert(u"MOXEL_TEST_UPDATE_STAGING_DIR"_s, staging);
        return environment;
    }

    void serveRelease(const QString &version)
    {
        const QString out = m_folder.filePath(u"release-"_s + version);
        UpdateFeedServer::Response feed;
        QFile latest(out + u"/latest.json"_s);
        QVERIFY(latest.open(QIODevice::ReadOnly));
        feed.body = latest.readAll();
        m_server.setResponse(u"/moxel/latest.json"_s, feed);
        UpdateFeedServer::Response archive;
        archive.file = out + u'/' + version + u"/Moxel.zip"_s;
        m_server.setResponse(u"/moxel/"_s + version + u"/Moxel.zip"_s, archive);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        QFile authority(m_folder.filePath(u"authority.pem"_s));
        QVERIFY(authority.open(QIODevice::WriteOnly));
        authority.write(m_authority.certificatePem());
        authority.close();
        const QString tool = QStringLiteral(MOXEL_RELEASE_TOOL);
        const Run feed = runProgram(tool, {u"keygen"_s, m_folder.filePath(u"feed.pem"_s)});
        const Run publisher = runProgram(tool, {u"keygen"_s, m_folder.filePath(u"publisher.pem"_s)});
        QCOMPARE(feed.exitCode, 0);
        QCOMPARE(publisher.exitCode, 0);
        m_feedKey = QString::fromLatin1(feed.out.trimmed());
        m_publisherKey = QString::fromLatin1(publisher.out.trimmed());
        QCOMPARE(QByteArray::fromBase64(m_feedKey.toLatin1()).size(), 32);
        // A key file is never overwritten.
        QCOMPARE(runProgram(tool, {u"keygen"_s, m_folder.filePath(u"feed.pem"_s)}).exitCode, 1);

        // One release of the real program (the in-process self-test tests
        // cover the other versions).
        for (const QString &version : {u"1.5.0"_s}) {
            const Run made = runProgram(
                tool, {u"make"_s, u"--program"_s, tool, u"--version"_s, version, u"--publisher-key"_s,
                       m_folder.filePath(u"publisher.pem"_s), u"--feed-key"_s, m_folder.filePath(u"feed.pem"_s),
                       u"--base-url"_s, m_server.baseURL(), u"--out"_s, m_folder.filePath(u"release-"_s + version)});
            QVERIFY2(made.exitCode == 0, made.err.constData());
        }
    }

    void verifiesAReleaseOfTheRealProgram()
    {
        const QString version = u"1.5.0"_s;
        serveRelease(version);
        QTemporaryDir staging;
        const Run run =
            runProgram(QStringLiteral(MOXEL_EXECUTABLE), {u"--verify-update"_s}, environment(staging.path()));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, "Verified release " + version.toLatin1() +
                              ": publisher signature, archive, bundle and architecture\n");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void aBuildThatTrustsAnotherPublisherRefuses()
    {
        serveRelease(u"1.5.0"_s);
        QTemporaryDir staging;
        QProcessEnvironment other = environment(staging.path());
        other.insert(u"MOXEL_TEST_UPDATE_PUBLISHER_KEY"_s, SigningKey::generate().publicKeyBase64());
        const Run run = runProgram(QStringLiteral(MOXEL_EXECUTABLE), {u"--verify-update"_s}, other);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray("Update verification failed: Failed to download update: Invalid application "
                                     "signature or a different developer.\n"));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestVerifyUpdate)
#include "tst_verifyupdate.moc"
