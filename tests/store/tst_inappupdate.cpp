// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store's in-app update as one state machine: every road through it as a
// table of events, then the same road on the real updater against a release
// feed on 127.0.0.1 where the I/O is what matters.

#include "StagingCheckHold.h"
#include "StoreFixture.h"
#include "UpdateFixture.h"
#include "model/AppInfo.h"
#include "model/L10n.h"
#include "store/update/InAppUpdate.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = AppUpdateStatus::Kind;

ReleaseInfo release(const QString &version, std::optional<qint64> size = 2'048)
{
    ReleaseInfo info;
    info.version = version;
    info.url = u"https://example.org/moxel/"_s + version;
    info.downloadURL = info.url + u"/Moxel.zip"_s;
    info.body = u"Notes of "_s + version;
    info.assetSize = size;
    info.assetName = u"Moxel.zip"_s;
    return info;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Idle:
        return u"idle"_s;
    case Kind::Checking:
        return u"checking"_s;
    case Kind::UpToDate:
        return u"upToDate"_s;
    case Kind::Available:
        return u"available"_s;
    case Kind::Downloading:
        return u"downloading"_s;
    case Kind::ReadyToInstall:
        return u"readyToInstall"_s;
    case Kind::Installing:
        return u"installing"_s;
    case Kind::Failed:
        return u"failed"_s;
    }
    return {};
}

// Returns once everything the loop had queued for `context`'s thread (posted
// calls and zero-delay timers) has had its turn.
void letTheLoopTurn(QObject &context)
{
    bool posted = false;
    bool timed = false;
    QMetaObject::invokeMethod(
        &context, [&] { posted = true; }, Qt::QueuedConnection);
    QTimer::singleShot(0, &context, [&] { timed = true; });
    QVERIFY(QTest::qWaitFor([&] { return posted && timed; }, 10'000));
}

// Stands in for the feed, the download and the installer: each call is kept
// until the table's next event answers it.
struct Road {
    std::function<void(std::optional<ReleaseInfo>)> feed;
    AppUpdater::ProgressHandler progress;
    AppUpdater::Completion completion;
    QStringList installed;
    int downloads = 0;

    InAppUpdate::Fetcher fetcher()
    {
        return [this](QObject *, std::function<void(std::optional<ReleaseInfo>)> done) { feed = std::move(done); };
    }
    InAppUpdate::Downloader downloader()
    {
        return [this](const ReleaseInfo &, AppUpdater::ProgressHandler p, AppUpdater::Completion c) {
            ++downloads;
            progress = std::move(p);
            completion = std::move(c);
        };
    }
    InAppUpdate::Installer installer(bool works)
    {
        return [this, works](const QString &staged) -> UpdateResult<void> {
            installed << staged;
            if (works)
                return {};
            return AppUpdaterError{AppUpdaterError::Kind::NoWritePermission, u"/opt"_s};
        };
    }
};

} // namespace

class TestInAppUpdate : public QObject
{
    Q_OBJECT

    static constexpr char staged[] = "/tmp/moxel-update-x/Staged/Moxel.app";

    // One event of the table on `update`, its stand-ins answered by `road`.
    static void apply(InAppUpdate &update, Road &road, const QString &event)
    {
        const QStringList words = event.split(u' ');
        const QString &verb = words.first();
        if (verb == u"check"_s) {
            update.checkForUpdates(true, road.fetcher());
        } else if (verb == u"silentCheck"_s) {
            update.checkForUpdates(false, road.fetcher());
        } else if (verb == u"feed"_s) {
            QVERIFY(road.feed);
            const auto answer = std::exchange(road.feed, {});
            answer(words.value(1) == u"nothing"_s ? std::nullopt : std::optional(release(words.value(1))));
        } else if (verb == u"download"_s) {
            update.startInAppUpdate(road.downloader());
        } else if (verb == u"progress"_s) {
            QVERIFY(road.progress);
            const double fraction = words.value(1).toDouble();
            road.progress(fraction, qint64(fraction * 2'048), 2'048);
            QCoreApplication::processEvents();
        } else if (verb == u"staged"_s) {
            QVERIFY(road.completion);
            road.completion(QString::fromLatin1(staged));
        } else if (verb == u"downloadFails"_s) {
            QVERIFY(road.completion);
            road.completion(AppUpdaterError::downloadFailed(u"Package checksum mismatch."_s));
        } else if (verb == u"restart"_s) {
            update.applyUpdateAndRestart(road.installer(words.value(1) != u"fails"_s));
        } else if (verb == u"dismiss"_s) {
            update.dismissUpdateBanner();
        } else {
            QFAIL(qPrintable(u"unknown event "_s + event));
        }
    }

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void road_data()
    {
        QTest::addColumn<QStringList>("events");
        // Every status the road passed through, in order.
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("available"); // version, or empty
        QTest::addColumn<QString>("message"); // the check's line; "-" for none
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("stagedKept");
        QTest::addColumn<QString>("toast"); // "-" for none

        const QString newer = u"New version available: 99.0.0"_s;
        QTest::newRow("a check that finds nothing new is up to date")
            << QStringList{u"check"_s, u"feed 0.0.1"_s} << QStringList{u"checking"_s, u"upToDate"_s} << QString()
            << u"You're up to date."_s << false << false << u"-"_s;
        QTest::newRow("a check of the installed version itself is up to date")
            << QStringList{u"check"_s, u"feed "_s + AppInfo::version()} << QStringList{u"checking"_s, u"upToDate"_s}
            << QString() << u"You're up to date."_s << false << false << u"-"_s;
        QTest::newRow("a check that finds a newer release makes it available")
            << QStringList{u"check"_s, u"feed 99.0.0"_s} << QStringList{u"checking"_s, u"available"_s} << u"99.0.0"_s
            << newer << false << false << u"-"_s;
        QTest::newRow("a silent check that finds a newer release sets the message too")
            << QStringList{u"silentCheck"_s, u"feed 99.0.0"_s} << QStringList{u"checking"_s, u"available"_s}
            << u"99.0.0"_s << newer << false << false << u"-"_s;
        QTest::newRow("a failed check goes back to idle with its message")
            << QStringList{u"check"_s, u"feed nothing"_s} << QStringList{u"checking"_s, u"idle"_s} << QString()
            << u"Couldn't check for updates."_s << false << false << u"-"_s;
        QTest::newRow("a failed silent check says nothing")
            << QStringList{u"silentCheck"_s, u"feed nothing"_s} << QStringList{u"checking"_s, u"idle"_s} << QString()
            << u"-"_s << false << false << u"-"_s;
        QTest::newRow("a failed check keeps the release found before")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"check"_s, u"feed nothing"_s}
            << QStringList{u"checking"_s, u"available"_s, u"checking"_s, u"idle"_s} << u"99.0.0"_s
            << u"Couldn't check for updates."_s << false << false << u"-"_s;
        QTest::newRow("a later check that finds nothing newer forgets the release")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"check"_s, u"feed 0.0.1"_s}
            << QStringList{u"checking"_s, u"available"_s, u"checking"_s, u"upToDate"_s} << QString()
            << u"You're up to date."_s << false << false << u"-"_s;
        QTest::newRow("a second check while one runs changes nothing")
            << QStringList{u"check"_s, u"silentCheck"_s, u"feed 99.0.0"_s} << QStringList{u"checking"_s, u"available"_s}
            << u"99.0.0"_s << newer << false << false << u"-"_s;
        QTest::newRow("no download without a release")
            << QStringList{u"download"_s} << QStringList{} << QString() << u"-"_s << false << false << u"-"_s;
        QTest::newRow("download progress moves the bar")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"progress 0.25"_s, u"progress 0.5"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s, u"downloading"_s, u"downloading"_s}
            << u"99.0.0"_s << newer << false << false << u"-"_s;
        QTest::newRow("a staged release is ready to install, with its toast")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"progress 1"_s, u"staged"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s, u"downloading"_s, u"readyToInstall"_s}
            << u"99.0.0"_s << newer << false << true << u"Update ready to install!"_s;
        QTest::newRow("progress after staging is dropped")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"staged"_s, u"progress 0.5"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s, u"readyToInstall"_s} << u"99.0.0"_s << newer
            << false << true << u"Update ready to install!"_s;
        QTest::newRow("a failed download fails with its message as an error toast")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"downloadFails"_s, u"progress 0.5"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s, u"failed"_s} << u"99.0.0"_s << newer
            << false << false << u"Failed to download update: Package checksum mismatch."_s;
        QTest::newRow("a failed download can start again")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"downloadFails"_s, u"download"_s, u"staged"_s}
            << QStringList{u"checking"_s, u"available"_s,   u"downloading"_s,
                           u"failed"_s,   u"downloading"_s, u"readyToInstall"_s}
            << u"99.0.0"_s << newer << false << true << u"Update ready to install!"_s;
        QTest::newRow("a check while downloading changes nothing")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"check"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s} << u"99.0.0"_s << newer << false << false
            << u"-"_s;
        QTest::newRow("a check while ready to install changes nothing")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"staged"_s, u"check"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s, u"readyToInstall"_s} << u"99.0.0"_s << newer
            << false << true << u"Update ready to install!"_s;
        QTest::newRow("a download started during a check outlives the check's answer")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"check"_s, u"download"_s, u"feed 0.0.1"_s, u"staged"_s}
            << QStringList{u"checking"_s, u"available"_s, u"checking"_s, u"downloading"_s, u"readyToInstall"_s}
            << u"99.0.0"_s << newer << false << true << u"Update ready to install!"_s;
        QTest::newRow("restart installs the staged bundle")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"staged"_s, u"restart"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s, u"readyToInstall"_s, u"installing"_s}
            << u"99.0.0"_s << newer << false << true << u"Update ready to install!"_s;
        QTest::newRow("a failed install fails with its message")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"staged"_s, u"restart fails"_s}
            << QStringList{u"checking"_s,       u"available"_s,  u"downloading"_s,
                           u"readyToInstall"_s, u"installing"_s, u"failed"_s}
            << u"99.0.0"_s << newer << false << true << u"No permission to replace app at /opt."_s;
        QTest::newRow("restart before anything is staged does nothing")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"restart"_s} << QStringList{u"checking"_s, u"available"_s}
            << u"99.0.0"_s << newer << false << false << u"-"_s;
        QTest::newRow("restart after a failure does nothing")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"downloadFails"_s, u"restart"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s, u"failed"_s} << u"99.0.0"_s << newer
            << false << false << u"Failed to download update: Package checksum mismatch."_s;
        QTest::newRow("a dismissed banner stays dismissed through checks and failures")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"dismiss"_s, u"check"_s, u"feed nothing"_s}
            << QStringList{u"checking"_s, u"available"_s, u"checking"_s, u"idle"_s} << u"99.0.0"_s
            << u"Couldn't check for updates."_s << true << false << u"-"_s;
        QTest::newRow("starting a download shows the dismissed banner again")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"dismiss"_s, u"download"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s} << u"99.0.0"_s << newer << false << false
            << u"-"_s;
        QTest::newRow("dismissal during a download lasts until the next one")
            << QStringList{u"check"_s, u"feed 99.0.0"_s, u"download"_s, u"dismiss"_s, u"downloadFails"_s}
            << QStringList{u"checking"_s, u"available"_s, u"downloading"_s, u"failed"_s} << u"99.0.0"_s << newer << true
            << false << u"Failed to download update: Package checksum mismatch."_s;
    }

    void road()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, statuses);
        QFETCH(QString, available);
        QFETCH(QString, message);
        QFETCH(bool, dismissed);
        QFETCH(bool, stagedKept);
        QFETCH(QString, toast);

        StoreFixture fixture;
        InAppUpdate &update = *fixture.start(false).inAppUpdate();
        QCOMPARE(update.status(), AppUpdateStatus::idle());
        Road road;
        QStringList seen;
        connect(&update, &InAppUpdate::statusChanged, this, [&] { seen << kindName(update.status().kind); });

        for (const QString &event : std::as_const(events)) {
            apply(update, road, event);
            if (QTest::currentTestFailed())
                return;
        }

        QCOMPARE(seen, statuses);
        QCOMPARE(update.availableUpdate() ? update.availableUpdate()->version : QString(), available);
        QCOMPARE(update.updateCheckMessage().value_or(u"-"_s), message);
        QCOMPARE(update.isDismissedUpdateBanner(), dismissed);
        QCOMPARE(update.stagedAppPath().value_or(QString()), stagedKept ? QString::fromLatin1(staged) : QString());
        const std::optional<ToastMessage> &shown = fixture.store->view()->toast();
        QCOMPARE(shown ? shown->text : u"-"_s, toast);
        if (shown)
            QCOMPARE(shown->isError, toast != u"Update ready to install!"_s);
    }

    void statusesCarryTheirValues()
    {
        StoreFixture fixture;
        InAppUpdate &update = *fixture.start(false).inAppUpdate();
        Road road;
        update.checkForUpdates(true, road.fetcher());
        road.feed(release(u"99.0.0"_s));
        QCOMPARE(update.status(), AppUpdateStatus::available(release(u"99.0.0"_s)));

        update.startInAppUpdate(road.downloader());
        QCOMPARE(update.status(), AppUpdateStatus::downloading(0, 0, 2'048));
        road.progress(0.5, 1'024, 2'048);
        // The report reaches the status on a later turn, never inside the
        // downloader's call.
        QCOMPARE(update.status(), AppUpdateStatus::downloading(0, 0, 2'048));
        QCoreApplication::processEvents();
        QCOMPARE(update.status(), AppUpdateStatus::downloading(0.5, 1'024, 2'048));

        road.completion(QString::fromLatin1(staged));
        QCOMPARE(update.status(), AppUpdateStatus::readyToInstall(release(u"99.0.0"_s), QString::fromLatin1(staged)));
        update.applyUpdateAndRestart(road.installer(true));
        QCOMPARE(road.installed, QStringList{QString::fromLatin1(staged)});

        // A release without a size starts at 0 of 0.
        StoreFixture other;
        InAppUpdate &second = *other.start(false).inAppUpdate();
        second.checkForUpdates(false, road.fetcher());
        road.feed(release(u"99.0.0"_s, std::nullopt));
        second.startInAppUpdate(road.downloader());
        QCOMPARE(second.status(), AppUpdateStatus::downloading(0, 0, 0));
    }

    void startingAgainFromReadyDownloadsAnew()
    {
        StoreFixture fixture;
        InAppUpdate &update = *fixture.start(false).inAppUpdate();
        Road road;
        update.checkForUpdates(true, road.fetcher());
        road.feed(release(u"99.0.0"_s));
        update.startInAppUpdate(road.downloader());
        const AppUpdater::Completion first = road.completion;
        first(QString::fromLatin1(staged));
        update.startInAppUpdate(road.downloader());
        QCOMPARE(road.downloads, 2);
        QCOMPARE(update.status().kind, Kind::Downloading);
        // The first run's late answer is not this run's.
        first(AppUpdaterError::downloadFailed(u"late"_s));
        QCOMPARE(update.status().kind, Kind::Downloading);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << u"en"_s
                                 << QStringList{u"New version available: 2.0.0"_s, u"You're up to date."_s,
                                                u"Couldn't check for updates."_s, u"Update ready to install!"_s};
        QTest::newRow("Portuguese") << u"pt"_s
                                    << QStringList{u"Nova versão disponível: 2.0.0"_s,
                                                   u"Você está na versão mais recente."_s,
                                                   u"Não foi possível verificar atualizações."_s,
                                                   u"Atualização pronta para instalar!"_s};
    }

    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        L10n::setForcedLanguage(language);
        QCOMPARE((QStringList{InAppUpdate::newerReleaseText(u"2.0.0"_s), InAppUpdate::upToDateText(),
                              InAppUpdate::checkFailedText(), InAppUpdate::readyToInstallText()}),
                 texts);
    }

    // --- On the real updater, against a feed on 127.0.0.1 ---

    void checksTheRealFeed_data()
    {
        QTest::addColumn<QString>("published"); // version, or empty for a missing feed
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("a newer release") << u"1.5.0"_s << false << u"available"_s << u"New version available: 1.5.0"_s;
        QTest::newRow("the installed version")
            << AppInfo::version() << true << u"upToDate"_s << u"You're up to date."_s;
        QTest::newRow("no feed, asked by the user")
            << QString() << true << u"idle"_s << u"Couldn't check for updates."_s;
        QTest::newRow("no feed, silently") << QString() << false << u"idle"_s << u"-"_s;
    }

    void checksTheRealFeed()
    {
        QFETCH(QString, published);
        QFETCH(bool, userInitiated);
        QFETCH(QString, status);
        QFETCH(QString, message);
        UpdateFixture feed;
        if (!published.isEmpty())
            feed.publish(published);
        AppUpdater updater(feed.settings());
        StoreFixture fixture;
        InAppUpdate &update = *fixture.start(false).inAppUpdate();
        update.setUpdater(&updater);

        update.checkForUpdates(userInitiated);
        QCOMPARE(update.status().kind, Kind::Checking);
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind != Kind::Checking; }, TestWait::ms()));
        QCOMPARE(kindName(update.status().kind), status);
        QCOMPARE(update.updateCheckMessage().value_or(u"-"_s), message);
        QCOMPARE(feed.server.requests(), QStringList{u"/moxel/latest.json"_s});
    }

    void downloadsStagesAndRefusesToInstallOutsideABundle()
    {
        UpdateFixture feed;
        feed.publish(u"1.5.0"_s);
        AppUpdater updater(feed.settings());
        StoreFixture fixture;
        InAppUpdate &update = *fixture.start(false).inAppUpdate();
        update.setUpdater(&updater);
        QVERIFY(update.canInstallInApp());

        update.checkForUpdates(true);
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind == Kind::Available; }, TestWait::ms()));
        QList<AppUpdateStatus> downloading;
        connect(&update, &InAppUpdate::statusChanged, this, [&] {
            if (update.status().kind == Kind::Downloading)
                downloading << update.status();
        });
        update.startInAppUpdate();
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind != Kind::Downloading; }, TestWait::ms()));
        QVERIFY2(update.status().kind == Kind::ReadyToInstall, qPrintable(update.status().message));
        const QString bundle = update.status().stagedAppPath;
        QVERIFY(bundle.startsWith(feed.staging.path()));
        QCOMPARE(update.stagedAppPath(), std::optional(bundle));
        QCOMPARE(fixture.store->view()->toast()->text, u"Update ready to install!"_s);
        // Starts at 0 of the signed size; the reports that came before the
        // end of the download moved it on.
        QVERIFY(downloading.size() >= 2);
        QCOMPARE(downloading.first(), AppUpdateStatus::downloading(0, 0, *update.availableUpdate()->assetSize));
        QVERIFY(downloading.last().bytesReceived > 0);

        // This test program runs from no installed bundle: nothing is
        // replaced, and the user is told why.
        update.applyUpdateAndRestart();
        QCOMPARE(update.status().kind, Kind::Failed);
        QVERIFY(update.status().message.contains(u"doesn't run from an installed bundle"_s));
        QCOMPARE(fixture.store->view()->toast()->text, update.status().message);
        QVERIFY(QFileInfo::exists(bundle));
    }

    // Download, install refused, download again: the first staged copy can
    // never be installed any more, and its folder goes once the newer run
    // ends, whether that run stages a bundle or fails.
    void aNewerDownloadRemovesTheStageItReplaces()
    {
        UpdateFixture feed;
        const UpdateFixture::Release published = feed.publish(u"1.5.0"_s);
        AppUpdater updater(feed.settings());
        StoreFixture fixture;
        InAppUpdate &update = *fixture.start(false).inAppUpdate();
        update.setUpdater(&updater);
        update.checkForUpdates(true);
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind == Kind::Available; }, 10'000));

        const auto download = [&] {
            update.startInAppUpdate();
            return QTest::qWaitFor([&] { return update.status().kind != Kind::Downloading; }, 20'000);
        };
        QVERIFY(download());
        QCOMPARE(update.status().kind, Kind::ReadyToInstall);
        const QString first = update.status().stagedAppPath;
        update.applyUpdateAndRestart();
        QCOMPARE(update.status().kind, Kind::Failed);
        QVERIFY(QFileInfo::exists(first));

        QVERIFY(download());
        QCOMPARE(update.status().kind, Kind::ReadyToInstall);
        const QString second = update.status().stagedAppPath;
        QVERIFY(second != first);
        QVERIFY(QFileInfo::exists(second));
        QVERIFY(!QFileInfo::exists(first));
        QCOMPARE(feed.stagingEntries().size(), 1);

        UpdateFeedServer::Response missing;
        missing.status = 404;
        feed.server.setResponse(published.archiveURLPath, missing);
        QVERIFY(download());
        QCOMPARE(update.status().kind, Kind::Failed);
        QCOMPARE(update.stagedAppPath(), std::nullopt);
        QCOMPARE(feed.stagingEntries(), QStringList());
    }

    void aFailedDownloadLeavesNothingAndCanStartAgain()
    {
        UpdateFixture feed;
        const UpdateFixture::Release published = feed.publish(u"1.5.0"_s);
        UpdateFeedServer::Response truncated;
        truncated.body = QByteArray(64, 'x');
        feed.server.setResponse(published.archiveURLPath, truncated);
        AppUpdater updater(feed.settings());
        StoreFixture fixture;
        InAppUpdate &update = *fixture.start(false).inAppUpdate();
        update.setUpdater(&updater);
        update.checkForUpdates(true);
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind == Kind::Available; }, TestWait::ms()));

        update.startInAppUpdate();
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind != Kind::Downloading; }, TestWait::ms()));
        QCOMPARE(update.status().kind, Kind::Failed);
        QVERIFY(!update.status().message.isEmpty());
        QVERIFY(fixture.store->view()->toast()->isError);
        QCOMPARE(feed.stagingEntries(), QStringList());

        UpdateFeedServer::Response archive;
        archive.file = published.archivePath;
        feed.server.setResponse(published.archiveURLPath, archive);
        update.startInAppUpdate();
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind != Kind::Downloading; }, TestWait::ms()));
        QCOMPARE(update.status().kind, Kind::ReadyToInstall);
    }

    void aBuildWithoutKeysAnnouncesButCannotInstall_data()
    {
        QTest::addColumn<bool>("feedKey");
        QTest::addColumn<bool>("publisherKey");
        QTest::newRow("no feed key") << false << true;
        QTest::newRow("no publisher key") << true << false;
        QTest::newRow("both keys") << true << true;
    }

    void aBuildWithoutKeysAnnouncesButCannotInstall()
    {
        QFETCH(bool, feedKey);
        QFETCH(bool, publisherKey);
        UpdateFixture feed;
        feed.publish(u"1.5.0"_s);
        UpdateSettings settings = feed.settings();
        if (!feedKey)
            settings.feedKeyBase64.clear();
        if (!publisherKey)
            settings.publisherKey.clear();
        AppUpdater updater(settings);
        StoreFixture fixture;
        InAppUpdate &update = *fixture.start(false).inAppUpdate();
        update.setUpdater(&updater);
        QCOMPARE(update.canInstallInApp(), feedKey && publisherKey);
        update.checkForUpdates(true);
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind != Kind::Checking; }, TestWait::ms()));
        QCOMPARE(update.status().kind, Kind::Available);
    }

    void goingAwayMidDownloadLeavesNoStagingFolder()
    {
        UpdateFixture feed;
        const UpdateFixture::Release published = feed.publish(u"1.5.0"_s);
        UpdateFeedServer::Response stalled;
        stalled.file = published.archivePath;
        stalled.closeAfter = 16;
        stalled.holdOpen = true;
        feed.server.setResponse(published.archiveURLPath, stalled);
        AppUpdater updater(feed.settings());
        {
            StoreFixture fixture;
            InAppUpdate &update = *fixture.start(false).inAppUpdate();
            update.setUpdater(&updater);
            update.checkForUpdates(true);
            QVERIFY(QTest::qWaitFor([&] { return update.status().kind == Kind::Available; }, TestWait::ms()));
            update.startInAppUpdate();
            QVERIFY(QTest::qWaitFor([&] { return !feed.stagingEntries().isEmpty(); }, TestWait::ms()));
        }
        // The cancelled run still completes on a later turn of the loop:
        // that turn must come and go with the update gone (under the
        // sanitizers a completion that reached it would be a read of freed
        // memory).
        letTheLoopTurn(updater);
        QCOMPARE(feed.stagingEntries(), QStringList());
    }

    // The store goes while its download is being checked, or once the
    // checks are done and their answer is still on its way: nothing of the
    // run reaches the update that is gone (under the sanitizers a report
    // that did would be a read of freed memory), nothing is recorded, and
    // the staging folder goes.
    void goingAwayMidCheckLeavesNothing_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<bool>("checksDone");
        QTest::newRow("while the digest is checked") << int(AppUpdater::Check::Digest) << false;
        QTest::newRow("while the archive is checked and unpacked") << int(AppUpdater::Check::Archive) << false;
        QTest::newRow("while the bundle's fingerprint is taken") << int(AppUpdater::Check::Fingerprint) << false;
        QTest::newRow("once the checks are done, before their answer is delivered")
            << int(AppUpdater::Check::Fingerprint) << true;
    }

    void goingAwayMidCheckLeavesNothing()
    {
        QFETCH(int, check);
        QFETCH(bool, checksDone);
        UpdateFixture feed;
        feed.publish(u"1.5.0"_s);
        AppUpdater updater(feed.settings());
        StagingCheckHold hold(updater, AppUpdater::Check(check));
        QString bundle;
        {
            StoreFixture fixture;
            InAppUpdate &update = *fixture.start(false).inAppUpdate();
            update.setUpdater(&updater);
            update.checkForUpdates(true);
            QVERIFY(QTest::qWaitFor([&] { return update.status().kind == Kind::Available; }, TestWait::ms()));
            update.startInAppUpdate();
            QVERIFY(hold.waitUntilHeld());
            QCOMPARE(feed.stagingEntries().size(), 1);
            bundle = QDir(feed.staging.path()).filePath(feed.stagingEntries().first()) + u"/Staged/Moxel.app"_s;
            if (checksDone) {
                hold.release();
                QVERIFY(QThreadPool::globalInstance()->waitForDone(TestWait::ms()));
            }
        }
        hold.release();
        QTRY_COMPARE(feed.stagingEntries(), QStringList());
        TestWait::nothingArrivesWithin();
        letTheLoopTurn(updater);
        QVERIFY(!updater.verifiedBundle(bundle));
    }

    void theTestBuildsFeedIsOnTheLoopback()
    {
        // What every test that does not serve its own feed reaches, as the
        // test runner sets it up.
        if (!qEnvironmentVariableIsSet("MOXEL_TEST_UPDATE_BASE_URL"))
            QSKIP("run through ctest");
        QCOMPARE(UpdateSettings::fromBuild().host(), u"127.0.0.1"_s);
    }
};

QTEST_GUILESS_MAIN(TestInAppUpdate)
#include "tst_inappupdate.moc"
