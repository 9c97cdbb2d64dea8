// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// installAndRelaunch end to end: a release staged from a feed on 127.0.0.1
// replaces an installed bundle once the "old application" (a helper process
// the terminator ends) is gone, and the new program runs. The bundles'
// program is a small probe that records which bundle it ran from.

#include "UpdateFixture.h"
#include "update/AppUpdater.h"
#include "update/InstallScript.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QString versionOf(const QString &bundle)
{
    const QJsonObject manifest = QJsonDocument::fromJson(readFile(bundle + u"/bundle.json"_s)).object();
    return manifest.value(u"version"_s).toString();
}

struct Setup {
    std::unique_ptr<UpdateFixture> fixture = std::make_unique<UpdateFixture>();
    std::unique_ptr<AppUpdater> updater;
    QString installed;
    QString staged;
};

} // namespace

class TestInstallAndRelaunch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_markers;
    QByteArray m_probe;

    // An installed 1.0.0 and a staged 1.5.0, both of the probe program.
    Setup setUp()
    {
        Setup s;
        s.installed = s.fixture->makeBundle(u"1.0.0"_s, {}, {}, m_probe);
        const QString bundle = s.fixture->makeBundle(u"1.5.0"_s, {}, {}, m_probe);
        const UpdateFixture::Release release = s.fixture->publishArchive(s.fixture->zipBundle(bundle), u"1.5.0"_s);
        s.updater = std::make_unique<AppUpdater>(s.fixture->settings());
        std::optional<UpdateResult<QString>> result;
        s.updater->downloadAndStageUpdate(release.info, {}, [&](UpdateResult<QString> r) { result = std::move(r); });
        if (QTest::qWaitFor([&] { return result.has_value(); }, TestWait::ms()) && *result)
            s.staged = result->value();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_probe = readFile(QStringLiteral(MOXEL_RELAUNCH_PROBE));
        QVERIFY(!m_probe.isEmpty());
    }

    void installsRelaunchesAndKeepsTheOldBundle()
    {
        Setup s = setUp();
        QVERIFY(!s.staged.isEmpty());
        const QString marker = m_markers.filePath(u"installed"_s);
        qputenv("MOXEL_TEST_RELAUNCH_MARKER", QFile::encodeName(marker));

        qint64 old = 0;
        QVERIFY(QProcess::startDetached(u"/bin/sleep"_s, {u"30"_s}, {}, &old));
        int terminated = 0;
        const UpdateResult<void> result = s.updater->installAndRelaunch(
            s.staged, s.installed,
            [&] {
                ++terminated;
                kill(pid_t(old), SIGTERM);
            },
            old);
        QVERIFY2(result, result ? "" : qPrintable(result.error().description()));
        QCOMPARE(terminated, 1);

        QVERIFY(QTest::qWaitFor([&] { return readFile(marker).contains("1.5.0"); }, TestWait::ms()));
        QVERIFY(QTest::qWaitFor([&] { return s.fixture->stagingEntries().isEmpty(); }, TestWait::ms()));
        QCOMPARE(versionOf(s.installed), u"1.5.0"_s);
        const QString folder = QFileInfo(s.installed).path();
        const QStringList backups =
            entries(folder).filter(QRegularExpression(u"^\\.Moxel-backup-[0-9A-F-]{36}\\.app$"_s));
        QCOMPARE(backups.size(), 1);
        QCOMPARE(versionOf(folder + u'/' + backups.first()), u"1.0.0"_s);
        QCOMPARE(entries(folder).filter(u".Moxel-update-"_s), QStringList());
        QCOMPARE(AppUpdater::validateBundle(s.installed, s.fixture->publisherKey.publicKey(), u"1.5.0"_s).ok(), true);
    }

    // The new program fails as it starts: the old bundle is back in its
    // place, and neither the failed bundle nor the staging folder nor the
    // script is left anywhere.
    void aNewProgramThatFailsIsRolledBackAndLeavesNothing()
    {
        Setup s = setUp();
        QVERIFY(!s.staged.isEmpty());
        const QString folder = QFileInfo(s.installed).path();
        const QStringList before = entries(folder);
        // The probe fails when it cannot write its marker.
        qputenv("MOXEL_TEST_RELAUNCH_MARKER", QFile::encodeName(m_markers.filePath(u"missing/failed"_s)));

        qint64 old = 0;
        QVERIFY(QProcess::startDetached(u"/bin/sleep"_s, {u"30"_s}, {}, &old));
        const UpdateResult<void> result = s.updater->installAndRelaunch(
            s.staged, s.installed, [&] { kill(pid_t(old), SIGTERM); }, old);
        QVERIFY2(result, result ? "" : qPrintable(result.error().description()));

        // The script's last act is removing its own folder and the staging
        // folder beside it.
        QTRY_COMPARE(s.fixture->stagingEntries(), QStringList());
        QCOMPARE(versionOf(s.installed), u"1.0.0"_s);
        QCOMPARE(entries(folder), before);
    }

    void refusesBeforeTouchingAnything_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("kind");
        const auto signature = int(AppUpdaterError::Kind::DownloadFailed);
        QTest::newRow("a build without a publisher key") << u"no publisher key"_s << signature;
        QTest::newRow("a build without a feed key") << u"no feed key"_s << signature;
        QTest::newRow("a target that is not a bundle") << u"not a bundle"_s << signature;
        QTest::newRow("a target of another application") << u"another application"_s << signature;
        QTest::newRow("a bundle this updater did not stage") << u"another updater"_s << signature;
        QTest::newRow("a staged bundle changed after staging")
            << u"changed"_s << int(AppUpdaterError::Kind::StagedBundleMismatch);
        QTest::newRow("a folder that may not be written")
            << u"read-only"_s << int(AppUpdaterError::Kind::NoWritePermission);
        // The copy beside the installed bundle is made by then: it goes.
        QTest::newRow("a temporary folder where the script may not be written")
            << u"read-only temporary folder"_s << int(AppUpdaterError::Kind::System);
    }

    void refusesBeforeTouchingAnything()
    {
        QFETCH(QString, what);
        QFETCH(int, kind);
        if (what.startsWith(u"read-only"_s) && geteuid() == 0)
            QSKIP("every folder is writable for root");
        Setup s = setUp();
        QVERIFY(!s.staged.isEmpty());
        AppUpdater *updater = s.updater.get();
        std::unique_ptr<AppUpdater> other;
        QString target = s.installed;
        const QString folder = QFileInfo(s.installed).path();
        UpdateSettings settings = s.fixture->settings();
        if (what == u"no publisher key"_s || what == u"no feed key"_s) {
            (what == u"no feed key"_s ? settings.feedKeyBase64 : settings.publisherKey) = {};
            other = std::make_unique<AppUpdater>(settings);
            updater = other.get();
        } else if (what == u"another updater"_s) {
            other = std::make_unique<AppUpdater>(settings);
            updater = other.get();
        } else if (what == u"not a bundle"_s) {
            target = folder + u"/Moxel.bundle"_s;
            QVERIFY(QFile::rename(s.installed, target));
        } else if (what == u"another application"_s) {
            QFile manifest(s.installed + u"/bundle.json"_s);
            QVERIFY(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
            manifest.write(R"({"identifier": "app.other.Other", "version": "1.0.0", "executable": "bin/moxel"})");
        } else if (what == u"changed"_s) {
            QFile extra(s.staged + u"/share/moxel/extra.txt"_s);
            QVERIFY(extra.open(QIODevice::WriteOnly));
        } else if (what == u"read-only"_s) {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else if (what == u"read-only temporary folder"_s) {
            QVERIFY(QFile::setPermissions(settings.stagingParent, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QStringList before = entries(folder);
        const QStringList stagingBefore = s.fixture->stagingEntries();

        int terminated = 0;
        const UpdateResult<void> result = updater->installAndRelaunch(
            s.staged, target, [&] { ++terminated; }, 999'999'999);
        for (const QString &made : {folder, settings.stagingParent})
            QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result);
        QCOMPARE(int(result.error().kind), kind);
        if (what == u"read-only"_s)
            QCOMPARE(result.error().detail, folder);
        QCOMPARE(terminated, 0);
        QCOMPARE(entries(folder), before);
        QCOMPARE(s.fixture->stagingEntries(), stagingBefore);
    }

    void theRunningBundleIsFoundOnlyInABundle()
    {
        // The test program does not run from a bundle.
        QCOMPARE(AppUpdater::runningBundlePath(), QString());
    }
};

QTEST_GUILESS_MAIN(TestInstallAndRelaunch)
#include "tst_installandrelaunch.moc"
