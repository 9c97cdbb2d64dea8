// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/AppUpdater.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One download-and-stage run of the updater. Lives on the thread of the
// updater that made it; the download streams into the staging folder on
// that thread, the digest, the archive and the bundle checks run on a worker
// thread.
//
// cancel() lets go of both handlers at once, so neither is called after it
// returns and the caller may go away: a cancelled run reports nothing.
// During the download the run stops at once; during a check the running
// check ends first, and then the run records nothing and removes its
// staging folder.
class StagingJob : public QObject
{
    Q_OBJECT

public:
    ~StagingJob() override;

    void cancel();

private:
    friend class AppUpdater;
    StagingJob(AppUpdater *updater, ReleaseInfo release, AppUpdater::ProgressHandler progress,
               AppUpdater::Completion completion);
    void start();

    // What the worker thread gives back.
    struct Checked {
        std::optional<AppUpdaterError> error;
        QString bundle;
        QByteArray fingerprint;
    };
    [[nodiscard]] static Checked check(const QString &folder, const ReleaseInfo &release,
                                       const UpdateSettings &settings, const AppUpdater::CheckObserver &observer,
                                       const std::shared_ptr<std::atomic<bool>> &cancelled);

    bool acceptMetaData();
    void readBody();
    void downloadFinished();
    void checksFinished();
    void fail(const AppUpdaterError &error);
    void report(double fraction, qint64 received, qint64 expected);
    void complete(UpdateResult<QString> result);
    void closeFile();

    QPointer<AppUpdater> m_updater;
    UpdateSettings m_settings;
    AppUpdater::CheckObserver m_checkObserver;
    ReleaseInfo m_release;
    AppUpdater::ProgressHandler m_progress;
    AppUpdater::Completion m_completion;
    qint64 m_limit = 0;
    QString m_folder;
    int m_fd = -1;
    qint64 m_written = 0;
    qint64 m_expected = -1;
    bool m_metaDataChecked = false;
    bool m_done = false;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    QFutureWatcher<Checked> m_checks;
};
