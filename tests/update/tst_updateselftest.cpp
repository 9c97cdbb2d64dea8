// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UpdateFixture.h"
#include "model/AppInfo.h"
#include "model/L10n.h"
#include "update/AppUpdater.h"
#include "update/StagingFolder.h"
#include "update/UpdateSelfTest.h"

#include <QUuid>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

UpdateSelfTest::Report runSelfTest(const UpdateSettings &settings)
{
    AppUpdater updater(settings);
    std::optional<UpdateSelfTest::Report> report;
    UpdateSelfTest::run(&updater, [&](UpdateSelfTest::Report r) { report = std::move(r); });
    if (!QTest::qWaitFor([&] { return report.has_value(); }, TestWait::ms()))
        return {};
    return *report;
}

} // namespace

class TestUpdateSelfTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the program's mode does: the installed version reads "dev".
    void init()
    {
        AppInfo::setVersionOverride(u"dev"_s);
        L10n::setForcedLanguage(u"en"_s);
    }
    void cleanup()
    {
        AppInfo::setVersionOverride(std::nullopt);
        L10n::setForcedLanguage(std::nullopt);
    }

    void verifiesAndRemovesWhatItStaged()
    {
        UpdateFixture fixture;
        fixture.publish(u"1.5.0"_s);
        const UpdateSelfTest::Report report = runSelfTest(fixture.settings());
        QCOMPARE(report.standardError, QString());
        QCOMPARE(report.standardOutput,
                 u"Verified release 1.5.0: publisher signature, archive, bundle and architecture\n"_s);
        QCOMPARE(report.exitStatus, 0);
        QCOMPARE(fixture.stagingEntries(), QStringList());
    }

    void anOlderReleaseStillVerifies()
    {
        UpdateFixture fixture;
        fixture.publish(u"0.0.1"_s);
        const UpdateSelfTest::Report report = runSelfTest(fixture.settings());
        QCOMPARE(report.exitStatus, 0);
        QCOMPARE(report.standardOutput,
                 u"Verified release 0.0.1: publisher signature, archive, bundle and architecture\n"_s);
    }

    // What the self-test may remove: only a folder of this user, named as a
    // staging folder, directly in the staging parent, holding Staged/Moxel.app.
    void removesOnlyAStagingFolder()
    {
        QTemporaryDir parent;
        QTemporaryDir elsewhere;
        const UpdateResult<QString> folder = StagingFolder::create(parent.path());
        QVERIFY(folder.ok());
        const QString bundle = folder.value() + u"/Staged/Moxel.app"_s;
        QCOMPARE(StagingFolder::folderOfStagedBundle(bundle, parent.path()), folder.value());
        QCOMPARE(StagingFolder::folderOfStagedBundle(folder.value() + u"/Staged/Other.app"_s, parent.path()),
                 QString());
        QCOMPARE(StagingFolder::folderOfStagedBundle(folder.value() + u"/Other/Moxel.app"_s, parent.path()), QString());
        QCOMPARE(StagingFolder::folderOfStagedBundle(bundle, elsewhere.path()), QString());
        QCOMPARE(StagingFolder::folderOfStagedBundle(parent.path() + u"/Staged/Moxel.app"_s, parent.path()), QString());
        const QString misnamed = parent.filePath(u"moxel-update-not-a-uuid"_s);
        QVERIFY(QDir().mkdir(misnamed));
        QCOMPARE(StagingFolder::folderOfStagedBundle(misnamed + u"/Staged/Moxel.app"_s, parent.path()), QString());
        // A link named as a staging folder is not one.
        const QString link = parent.filePath(u"moxel-update-00000000-0000-0000-0000-000000000000"_s);
        QVERIFY(QFile::link(elsewhere.path(), link));
        QCOMPARE(StagingFolder::folderOfStagedBundle(link + u"/Staged/Moxel.app"_s, parent.path()), QString());

        // Its mode is 0700 whatever the umask, and removal takes all of it.
        struct stat info {
        };
        QCOMPARE(lstat(QFile::encodeName(folder.value()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
        QVERIFY(QDir().mkpath(bundle + u"/bin"_s));
        QVERIFY(StagingFolder::remove(folder.value()).ok());
        QVERIFY(!QFileInfo::exists(folder.value()));
        QVERIFY(QFileInfo::exists(elsewhere.path()));
    }

    // At start the program removes what earlier runs left: only folders
    // named exactly as staging folders, of this user, not links, and held by
    // no running process.
    void removesOnlyTheLeftoversOfEarlierRuns()
    {
        QTemporaryDir parent;
        QTemporaryDir elsewhere;
        const auto path = [&](const QString &name) { return parent.filePath(name); };
        const auto uuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
        QStringList kept;

        // Left by earlier runs: a staged bundle with a read-only folder in
        // it, and an empty folder.
        const QString staged = path(u"moxel-update-"_s + uuid());
        QVERIFY(QDir().mkpath(staged + u"/Staged/Moxel.app/bin"_s));
        QFile program(staged + u"/Staged/Moxel.app/bin/moxel"_s);
        QVERIFY(program.open(QIODevice::WriteOnly) && program.write("program") == 7);
        program.close();
        QVERIFY(QFile::setPermissions(staged + u"/Staged/Moxel.app/bin"_s, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkdir(path(u"moxel-update-"_s + uuid())));

        // Still in use: one this process stages into, one another holds.
        const UpdateResult<QString> ours = StagingFolder::create(parent.path());
        QVERIFY(ours.ok());
        kept << QFileInfo(ours.value()).fileName();
        const QString held = u"moxel-update-"_s + uuid();
        QVERIFY(QDir().mkdir(path(held)));
        const int holder = open(QFile::encodeName(path(held)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        const auto closeHolder = qScopeGuard([holder] { close(holder); });
        QCOMPARE(flock(holder, LOCK_SH | LOCK_NB), 0);
        kept << held;

        // Not staging folders.
        for (const QString &name : {u"moxel-update-"_s + uuid().toLower(), u"moxel-update-"_s + uuid() + u".old"_s,
                                    u"moxel-update-"_s, u"other"_s}) {
            QVERIFY(QDir().mkdir(path(name)));
            kept << name;
        }
        const QString file = u"moxel-update-"_s + uuid();
        QFile plain(path(file));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        kept << file;
        // A link named as one, to a folder that holds something.
        QFile inside(elsewhere.filePath(u"keep"_s));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        const QString link = u"moxel-update-"_s + uuid();
        QVERIFY(QFile::link(elsewhere.path(), path(link)));
        kept << link;
        // Another user's (this test can hand a folder over only as root).
        if (geteuid() == 0) {
            const QString foreign = u"moxel-update-"_s + uuid();
            QVERIFY(QDir().mkdir(path(foreign)));
            QCOMPARE(chown(QFile::encodeName(path(foreign)).constData(), 65534, 65534), 0);
            kept << foreign;
        }

        QCOMPARE(StagingFolder::removeLeftovers(parent.path()), 2);
        // Both sorted alike: the random names mix upper and lower case, which
        // QDir would otherwise sort ignoring case.
        QStringList left = QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        left.sort();
        kept.sort();
        QCOMPARE(left, kept);
        QVERIFY(QFileInfo::exists(elsewhere.filePath(u"keep"_s)));
        QVERIFY(StagingFolder::remove(ours.value()).ok());
    }

    void failures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");
        const QString noZip = u"Update verification failed: No valid zip file found in the update.\n"_s;
        QTest::newRow("a feed that cannot be reached") << 0 << u"en"_s << noZip;
        QTest::newRow("a feed for another app") << 1 << u"en"_s << noZip;
        QTest::newRow("a release without a Linux asset") << 2 << u"en"_s << noZip;
        QTest::newRow("a release signed by another key")
            << 3 << u"en"_s
            << u"Update verification failed: Failed to download update: Missing or invalid update signature.\n"_s;
        QTest::newRow("a bundle by another developer")
            << 4 << u"en"_s
            << u"Update verification failed: Failed to download update: Invalid application signature or a different developer.\n"_s;
        QTest::newRow("in Portuguese")
            << 0 << u"pt-BR"_s
            << u"Update verification failed: Nenhum arquivo zip válido encontrado na atualização.\n"_s;
    }
    void failures()
    {
        QFETCH(int, fault);
        QFETCH(QString, language);
        QFETCH(QString, line);
        L10n::setForcedLanguage(language);
        UpdateFixture fixture;
        UpdateSettings settings = fixture.settings();
        UpdateFixture::Release release = fixture.publish(u"1.5.0"_s);
        UpdateFeedServer::Response feed;
        switch (fault) {
        case 0:
            settings.baseURL = u"https://127.0.0.1:1/moxel/"_s;
            break;
        case 1:
            feed.body = QByteArray(release.feed).replace("\"moxel\"", "\"other\"");
            fixture.server.setResponse(u"/moxel/latest.json"_s, feed);
            break;
        case 2:
            feed.body = QByteArray(release.feed).replace("linux-x86_64", "macos-universal");
            fixture.server.setResponse(u"/moxel/latest.json"_s, feed);
            break;
        case 3:
            settings.feedKeyBase64 = SigningKey::generate().publicKeyBase64();
            break;
        case 4:
            settings.publisherKey = SigningKey::generate().publicKey();
            break;
        default:
            break;
        }
        const UpdateSelfTest::Report report = runSelfTest(settings);
        QCOMPARE(report.standardOutput, QString());
        QCOMPARE(report.standardError, line);
        QCOMPARE(report.exitStatus, 1);
        QCOMPARE(fixture.stagingEntries(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestUpdateSelfTest)
#include "tst_updateselftest.moc"
