// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StagingCheckHold.h"
#include "UpdateFixture.h"
#include "model/L10n.h"
#include "update/AppUpdater.h"
#include "update/StagingJob.h"
#include "update/UpdateChecker.h"

#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct Progress {
    double fraction;
    qint64 received;
    qint64 expected;
};

struct Staged {
    std::optional<UpdateResult<QString>> result;
    QList<Progress> progress;
};

// Runs one download-and-stage to its end.
Staged stage(AppUpdater &updater, const ReleaseInfo &release)
{
    auto staged = std::make_shared<Staged>();
    updater.downloadAndStageUpdate(
        release,
        [staged](double fraction, qint64 received, qint64 expected) {
            staged->progress.append({fraction, received, expected});
        },
        [staged](UpdateResult<QString> result) { staged->result = std::move(result); });
    if (!QTest::qWaitFor([&] { return staged->result.has_value(); }, TestWait::ms()))
        qWarning("the staging did not end");
    return *staged;
}

std::optional<ReleaseInfo> fetch(const UpdateSettings &settings)
{
    bool done = false;
    std::optional<ReleaseInfo> release;
    QObject context;
    UpdateChecker::fetchLatestRelease(settings, &context, [&](std::optional<ReleaseInfo> fetched) {
        release = std::move(fetched);
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, TestWait::ms()))
        qWarning("the fetch did not end");
    return release;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

UpdateFeedServer::Response served(const QByteArray &body)
{
    UpdateFeedServer::Response response;
    response.body = body;
    return response;
}

// A stage of a staging run after its last check.
constexpr int checksDone = 100;

AppUpdaterError sizeError()
{
    return AppUpdaterError::downloadFailed(u"File size differs from the signed size."_s);
}

} // namespace

class TestUpdateDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void stagesASignedRelease()
    {
        UpdateFixture fixture;
        const UpdateFixture::Release release = fixture.publish(u"1.5.0"_s);
        AppUpdater updater(fixture.settings());
        const Staged staged = stage(updater, release.info);
        QVERIFY2(staged.result->ok(),
                 qPrintable(staged.result->ok() ? QString() : staged.result->error().description()));

        // <staging>/moxel-update-<UUID>/Staged/Moxel.app, the archive gone.
        const QString bundle = staged.result->value();
        const QStringList entries = fixture.stagingEntries();
        QCOMPARE(entries.size(), 1);
        QVERIFY(QRegularExpression(u"^moxel-update-[0-9A-F-]{36}$"_s).match(entries.first()).hasMatch());
        const QString folder = QDir(fixture.staging.path()).filePath(entries.first());
        QCOMPARE(bundle, folder + u"/Staged/Moxel.app"_s);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"Staged"_s});
        struct stat info {
        };
        QCOMPARE(lstat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
        QCOMPARE(readAll(bundle + u"/share/moxel/notes.txt"_s), QByteArray("Release notes of 1.5.0"));

        // The fingerprint of what was staged is on record.
        const auto record = updater.verifiedBundle(bundle + u"/../Moxel.app"_s);
        QVERIFY(record);
        QCOMPARE(record->version, u"1.5.0"_s);
        QCOMPARE(record->fingerprint, AppUpdater::bundleFingerprint(bundle).value());

        const qint64 size = *release.info.assetSize;
        QVERIFY(!staged.progress.isEmpty());
        QCOMPARE(staged.progress.last().fraction, 1.0);
        QCOMPARE(staged.progress.last().received, size);
        QCOMPARE(staged.progress.last().expected, size);
        QCOMPARE(fixture.server.requests(), QStringList{release.archiveURLPath});
    }

    // Every way the download goes wrong: the error, and nothing left in the
    // staging folder.
    void downloadFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<AppUpdaterError>("error");
        const AppUpdaterError http = AppUpdaterError::downloadFailed(u"HTTP"_s);
        QTest::newRow("the archive is not found (404)") << 0 << http;
        QTest::newRow("a length one byte over the signed size is announced") << 1 << sizeError();
        QTest::newRow("a chunked body runs over the signed size") << 2 << sizeError();
        QTest::newRow("a body one byte short") << 3 << sizeError();
        QTest::newRow("the content differs from the signed digest")
            << 4 << AppUpdaterError::downloadFailed(u"Package checksum mismatch."_s);
        QTest::newRow("a redirect to another host") << 5 << http;
        QTest::newRow("a redirect on the same host") << 6 << http;
        QTest::newRow("the connection drops midway") << 7 << AppUpdaterError::system({});
        QTest::newRow("a certificate nobody vouches for") << 8 << AppUpdaterError::system({});
        QTest::newRow("a build without the publisher's key downloads nothing")
            << 10
            << AppUpdaterError::downloadFailed(
                   u"this build of Moxel has no publisher key and cannot install updates."_s);
        QTest::newRow("an installed version as new downloads nothing")
            << 11 << AppUpdaterError::of(AppUpdaterError::Kind::NotNewer);
    }
    void downloadFaults()
    {
        QFETCH(int, fault);
        QFETCH(AppUpdaterError, error);
        UpdateFixture fixture;
        UpdateFixture::Release release = fixture.publish(u"1.5.0"_s);
        UpdateSettings settings = fixture.settings();
        const QByteArray archive = readAll(release.archivePath);
        UpdateFeedServer other(fixture.authority.issueServerCertificate());
        QVERIFY(other.listen());
        UpdateFeedServer::Response response;
        response.body = archive;
        bool lengthTooLarge = false;
        switch (fault) {
        case 0:
            response.status = 404;
            response.body = "missing";
            break;
        case 1:
            response.announcedLength = archive.size() + 1;
            lengthTooLarge = true;
            break;
        case 2:
            response.chunked = true;
            response.body = archive + 'x';
            break;
        case 3:
            response.body.chop(1);
            break;
        case 4:
            response.body[response.body.size() / 2] = char(response.body.at(response.body.size() / 2) ^ 1);
            break;
        case 5:
            response.status = 302;
            response.body.clear();
            response.location = other.baseURL().toLatin1() + "1.5.0/Moxel.zip";
            other.setResponse(release.archiveURLPath, served(archive));
            break;
        case 6:
            response.status = 302;
            response.body.clear();
            response.location = "/moxel/1.5.0/Other.zip";
            fixture.server.setResponse(u"/moxel/1.5.0/Other.zip"_s, served(archive));
            break;
        case 7:
            response.closeAfter = archive.size() / 2;
            break;
        case 8:
            settings.extraCertificateAuthorities.clear();
            break;
        case 10:
            settings.publisherKey.clear();
            break;
        case 11:
            release = fixture.publish(QString::fromLatin1(MOXEL_VERSION));
            break;
        default:
            break;
        }
        if (fault != 11)
            fixture.server.setResponse(release.archiveURLPath, response);
        AppUpdater updater(settings);
        const Staged staged = stage(updater, release.info);
        QVERIFY(staged.result);
        QVERIFY(!staged.result->ok());
        if (error.kind == AppUpdaterError::Kind::System)
            QCOMPARE(staged.result->error().kind, AppUpdaterError::Kind::System);
        else
            QCOMPARE(staged.result->error(), error);
        QCOMPARE(fixture.stagingEntries(), QStringList());
        if (lengthTooLarge)
            QVERIFY(staged.progress.isEmpty());
        QCOMPARE(other.requests(), QStringList());
        if (fault >= 10)
            QCOMPARE(fixture.server.requests(), QStringList());
    }

    // Cancelled at any stage, a run calls neither handler again, records
    // nothing and leaves no staging folder, with the loop running on after
    // it.
    void aCancelledRunReportsNothingAndLeavesNothing_data()
    {
        QTest::addColumn<int>("stage");
        QTest::newRow("while the archive downloads") << -1;
        QTest::newRow("while the digest is checked") << int(AppUpdater::Check::Digest);
        QTest::newRow("while the archive is checked and unpacked") << int(AppUpdater::Check::Archive);
        QTest::newRow("while the bundle's fingerprint is taken") << int(AppUpdater::Check::Fingerprint);
        QTest::newRow("once the checks are done, before their answer is delivered") << checksDone;
    }
    void aCancelledRunReportsNothingAndLeavesNothing()
    {
        QFETCH(int, stage);
        UpdateFixture fixture;
        const UpdateFixture::Release release = fixture.publish(u"1.5.0"_s);
        if (stage < 0) {
            UpdateFeedServer::Response stalled;
            stalled.file = release.archivePath;
            stalled.closeAfter = 16;
            stalled.holdOpen = true;
            fixture.server.setResponse(release.archiveURLPath, stalled);
        }
        AppUpdater updater(fixture.settings());
        const auto check = AppUpdater::Check(stage == checksDone ? int(AppUpdater::Check::Fingerprint) : stage);
        StagingCheckHold hold(updater, check);

        int progress = 0;
        int completions = 0;
        QPointer<StagingJob> job;
        // During the download the first report cancels the run, from inside
        // the progress handler.
        job = updater.downloadAndStageUpdate(
            release.info,
            [&](double, qint64, qint64) {
                ++progress;
                if (stage < 0 && job)
                    job->cancel();
            },
            [&](const UpdateResult<QString> &) { ++completions; });
        QString bundle;
        if (stage < 0) {
            QVERIFY(QTest::qWaitFor([&] { return progress > 0; }, TestWait::ms()));
        } else {
            QVERIFY(hold.waitUntilHeld());
            QCOMPARE(fixture.stagingEntries().size(), 1);
            bundle = QDir(fixture.staging.path()).filePath(fixture.stagingEntries().first()) + u"/Staged/Moxel.app"_s;
            if (stage == checksDone) {
                // The checks end on the worker; their answer waits in this
                // thread's queue while the run is cancelled.
                hold.release();
                QVERIFY(QThreadPool::globalInstance()->waitForDone(TestWait::ms()));
            }
            QVERIFY(job);
            job->cancel();
            hold.release();
        }
        const int progressBefore = progress;

        QTRY_VERIFY(!job);
        QCOMPARE(fixture.stagingEntries(), QStringList());
        TestWait::nothingArrivesWithin();
        QCOMPARE(progress, progressBefore);
        QCOMPARE(completions, 0);
        if (!bundle.isEmpty())
            QVERIFY(!updater.verifiedBundle(bundle));
    }

    // Two runs at once each get their own folder and record.
    void twoRunsAtOnce()
    {
        UpdateFixture fixture;
        const UpdateFixture::Release release = fixture.publish(u"1.5.0"_s);
        AppUpdater updater(fixture.settings());
        std::optional<UpdateResult<QString>> first;
        std::optional<UpdateResult<QString>> second;
        updater.downloadAndStageUpdate(release.info, {}, [&](UpdateResult<QString> r) { first = r; });
        updater.downloadAndStageUpdate(release.info, {}, [&](UpdateResult<QString> r) { second = r; });
        QVERIFY(QTest::qWaitFor([&] { return first && second; }, TestWait::ms()));
        QVERIFY(first->ok() && second->ok());
        QVERIFY(first->value() != second->value());
        QCOMPARE(fixture.stagingEntries().size(), 2);
        QVERIFY(updater.verifiedBundle(first->value()) && updater.verifiedBundle(second->value()));
    }

    void fetchesTheFeed()
    {
        UpdateFixture fixture;
        const UpdateFixture::Release release = fixture.publish(u"1.5.0"_s);
        QCOMPARE(fetch(fixture.settings()), release.info);
        QCOMPARE(fixture.server.requests(), QStringList{u"/moxel/latest.json"_s});
    }

    void feedFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("release");
        QTest::newRow("a feed of exactly 262,144 bytes is read") << 0 << true;
        QTest::newRow("a feed of 262,145 bytes is not") << 1 << false;
        QTest::newRow("a feed over the cap that announces no length") << 2 << false;
        QTest::newRow("a feed that is not found") << 3 << false;
        QTest::newRow("a feed behind a redirect") << 4 << false;
        QTest::newRow("a feed whose certificate nobody vouches for") << 5 << false;
        QTest::newRow("a feed at a closed port") << 6 << false;
        QTest::newRow("a feed that stops sending is given up as a whole") << 7 << false;
    }
    void feedFaults()
    {
        QFETCH(int, fault);
        QFETCH(bool, release);
        UpdateFixture fixture;
        UpdateSettings settings = fixture.settings();
        const QByteArray feed = fixture.publish(u"1.5.0"_s).feed.trimmed();
        UpdateFeedServer::Response response;
        const qsizetype target = fault == 0 ? 262'144 : 262'145;
        response.body = feed.left(feed.size() - 1) + QByteArray(target - feed.size(), ' ') + '}';
        switch (fault) {
        case 2:
            response.chunked = true;
            break;
        case 3:
            response.status = 404;
            break;
        case 4:
            response.status = 302;
            response.location = "/moxel/other.json";
            fixture.server.setResponse(u"/moxel/other.json"_s, served(feed));
            break;
        case 5:
            settings.extraCertificateAuthorities.clear();
            break;
        case 6:
            settings.baseURL = u"https://127.0.0.1:1/moxel/"_s;
            break;
        case 7:
            // The body never ends; the limit is for the whole fetch.
            response.body = feed;
            response.announcedLength = feed.size() + 100;
            response.closeAfter = feed.size();
            response.holdOpen = true;
            settings.feedTimeout = std::chrono::milliseconds(300);
            break;
        default:
            break;
        }
        fixture.server.setResponse(u"/moxel/latest.json"_s, response);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(fetch(settings).has_value(), release);
        if (fault == 7)
            // Ended by the limit, long before a fetch that never ends would
            // have been given up on by the test.
            QVERIFY2(timer.elapsed() >= 250 && timer.elapsed() < TestWait::ms() / 2,
                     qPrintable(QString::number(timer.elapsed())));
        if (fault == 4)
            QCOMPARE(fixture.server.requests(), QStringList{u"/moxel/latest.json"_s});
    }
};

QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
