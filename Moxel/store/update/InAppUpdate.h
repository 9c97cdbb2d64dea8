// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/AppUpdateStatus.h"
#include "update/AppUpdater.h"
#include "update/ReleaseInfo.h"
#include "update/UpdateResult.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class StagingJob;
class ViewState;

// The in-app update as the store drives and publishes it: the newer release
// the last check found, the result line of that check, the status of the
// update road (idle, checking, up to date, available, downloading,
// ready to install, installing, failed), whether the popover's banner was
// dismissed, and the staged bundle. One state machine: a check, a download,
// a failure and an install each move it, and only through the operations
// below; the views read it and call the operations.
//
// The feed, the download, the checks and the install belong to the
// self-updater (AppUpdater); this object decides when they run and which
// texts the user sees. Texts follow the language of the moment.
//
// Main thread only. Results that arrive after their run was overtaken (a
// check answered after a download started, progress after the download
// ended) are dropped. Destroying the object cancels a download in flight.
class InAppUpdate : public QObject
{
    Q_OBJECT

public:
    // A feed reader for a check: calls `done` once with the release the
    // feed describes, or nothing on any failure.
    using Fetcher = std::function<void(QObject *context, std::function<void(std::optional<ReleaseInfo>)> done)>;
    // Downloads, checks and stages a release; reports progress and calls
    // `completion` once with the staged bundle's path or the error.
    using Downloader =
        std::function<void(const ReleaseInfo &release, AppUpdater::ProgressHandler, AppUpdater::Completion)>;
    // Swaps the staged bundle in and ends this process on success.
    using Installer = std::function<UpdateResult<void>(const QString &stagedBundlePath)>;

    // Toasts go to `view`, which must outlive this object. The updater is
    // the process-wide one (AppUpdater::shared()) unless one is set.
    explicit InAppUpdate(ViewState &view, QObject *parent = nullptr);
    ~InAppUpdate() override;

    // The updater the operations use by default; null restores the
    // process-wide one. The updater must outlive this object.
    void setUpdater(AppUpdater *updater);
    [[nodiscard]] AppUpdater &updater() const;

    // --- Published state ---
    [[nodiscard]] const AppUpdateStatus &status() const { return m_status; }
    [[nodiscard]] const std::optional<ReleaseInfo> &availableUpdate() const { return m_availableUpdate; }
    [[nodiscard]] const std::optional<QString> &updateCheckMessage() const { return m_updateCheckMessage; }
    [[nodiscard]] bool isDismissedUpdateBanner() const { return m_isDismissedUpdateBanner; }
    [[nodiscard]] const std::optional<QString> &stagedAppPath() const { return m_stagedAppPath; }
    // Whether this build can verify and install a release itself: it
    // carries both the feed key and the publisher key. Without them the
    // views offer only the release page.
    [[nodiscard]] bool canInstallInApp() const;
    // The statuses in which a check may start.
    [[nodiscard]] bool canCheck() const;

    // --- Operations ---
    // Reads the feed (or `fetcher`). A check runs only from idle, up to
    // date, available and failed. A newer release becomes available with
    // its message; an equal or older one is up to date (message only when
    // the user asked); no release goes back to idle (message only when the
    // user asked; the known release stays).
    void checkForUpdates(bool userInitiated, Fetcher fetcher);
    Q_INVOKABLE void checkForUpdates(bool userInitiated) { checkForUpdates(userInitiated, {}); }
    // Downloads and stages the available release (or runs `downloader`),
    // from any status but downloading and installing; shows the banner
    // again. Staged: ready to install and a toast. Failed: the error's text,
    // also as an error toast. Either way the bundle staged before, if any,
    // can no longer be installed: its staging folder is removed.
    void startInAppUpdate(Downloader downloader);
    Q_INVOKABLE void startInAppUpdate() { startInAppUpdate(Downloader()); }
    // Only when ready to install: installing, then the updater (or
    // `installer`) swaps the staged bundle in over the running bundle and
    // ends this process. A failure: failed with its text and an error toast.
    void applyUpdateAndRestart(Installer installer);
    Q_INVOKABLE void applyUpdateAndRestart() { applyUpdateAndRestart(Installer()); }
    // Hides the popover's banner until an in-app update starts.
    Q_INVOKABLE void dismissUpdateBanner();

    // The texts the store shows, in the language of the moment.
    [[nodiscard]] static QString newerReleaseText(const QString &version);
    [[nodiscard]] static QString upToDateText();
    [[nodiscard]] static QString checkFailedText();
    [[nodiscard]] static QString readyToInstallText();

Q_SIGNALS:
    // Each after its value is stored, and only when it changed.
    void statusChanged();
    void availableUpdateChanged();
    void updateCheckMessageChanged();
    void isDismissedUpdateBannerChanged();
    void stagedAppPathChanged();

private:
    void checkAnswered(quint64 run, bool userInitiated, const std::optional<ReleaseInfo> &release);
    void progressReported(quint64 run, double fraction, qint64 received, qint64 expected);
    void downloadFinished(quint64 run, const ReleaseInfo &release, UpdateResult<QString> staged);
    // Removes the staging folder of the bundle staged before, unless it is
    // `replacement`.
    void removeSupersededStage(const QString &replacement);
    void fail(const QString &message);
    void setStatus(const AppUpdateStatus &status);
    void setAvailableUpdate(const std::optional<ReleaseInfo> &release);
    void setUpdateCheckMessage(const std::optional<QString> &message);
    void setDismissed(bool dismissed);
    void setStagedAppPath(const std::optional<QString> &path);

    ViewState &m_view;
    QPointer<AppUpdater> m_updater;
    AppUpdateStatus m_status;
    std::optional<ReleaseInfo> m_availableUpdate;
    std::optional<QString> m_updateCheckMessage;
    bool m_isDismissedUpdateBanner = false;
    std::optional<QString> m_stagedAppPath;
    // Every check and download gets a number; an answer carrying an older
    // one is stale.
    quint64 m_checkRun = 0;
    quint64 m_downloadRun = 0;
    QPointer<StagingJob> m_job;
};

// Makes `observer` follow `next` in `current` (a view's reading of the
// update): its connections to the one it followed end, and `changed` runs on
// every change of what the update shows and when it goes away. False,
// changing nothing, when it follows `next` already.
template <typename Observer>
[[nodiscard]] bool followInAppUpdate(QPointer<InAppUpdate> &current, InAppUpdate *next, Observer *observer,
                                     void (Observer::*changed)())
{
    if (next == current)
        return false;
    if (current)
        QObject::disconnect(current, nullptr, observer, nullptr);
    current = next;
    if (!current)
        return true;
    for (auto signal : {&InAppUpdate::statusChanged, &InAppUpdate::availableUpdateChanged,
                        &InAppUpdate::updateCheckMessageChanged, &InAppUpdate::isDismissedUpdateBannerChanged})
        QObject::connect(current, signal, observer, changed);
    // An update that goes away takes what the view showed of it along.
    QObject::connect(current, &QObject::destroyed, observer, changed, Qt::QueuedConnection);
    return true;
}
