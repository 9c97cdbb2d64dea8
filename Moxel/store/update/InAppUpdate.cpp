// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/update/InAppUpdate.h"

#include "model/AppInfo.h"
#include "model/L10n.h"
#include "store/state/ViewState.h"
#include "update/Ed25519.h"
#include "update/StagingFolder.h"
#include "update/StagingJob.h"
#include "update/UpdateChecker.h"
#include "update/UpdateTrust.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

using Kind = AppUpdateStatus::Kind;

InAppUpdate::InAppUpdate(ViewState &view, QObject *parent) : QObject(parent), m_view(view) { }

InAppUpdate::~InAppUpdate()
{
    // Nothing of the run may reach a half-destroyed object: a cancelled job
    // calls neither of its handlers again.
    ++m_downloadRun;
    if (StagingJob *job = m_job.data()) {
        m_job.clear();
        job->cancel();
    }
}

void InAppUpdate::setUpdater(AppUpdater *updater)
{
    m_updater = updater;
}

AppUpdater &InAppUpdate::updater() const
{
    return m_updater ? *m_updater : *AppUpdater::shared();
}

bool InAppUpdate::canInstallInApp() const
{
    const UpdateSettings &settings = updater().settings();
    return UpdateTrust::isConfigured(settings) && Ed25519::isPublicKey(settings.publisherKey);
}

bool InAppUpdate::canCheck() const
{
    return m_status.allowsCheck();
}

// --- Texts ---

QString InAppUpdate::newerReleaseText(const QString &version)
{
    return L10n::t(u"Nova versão disponível: "_s, u"New version available: "_s) + version;
}

QString InAppUpdate::upToDateText()
{
    return L10n::t(u"Você está na versão mais recente."_s, u"You're up to date."_s);
}

QString InAppUpdate::checkFailedText()
{
    return L10n::t(u"Não foi possível verificar atualizações."_s, u"Couldn't check for updates."_s);
}

QString InAppUpdate::readyToInstallText()
{
    return L10n::t(u"Atualização pronta para instalar!"_s, u"Update ready to install!"_s);
}

namespace {

QString notInBundleText()
{
    return L10n::t(u"Este Moxel não roda de um pacote instalado e não pode se substituir. "
                   u"Instale a nova versão pela página de downloads."_s,
                   u"This copy of Moxel doesn't run from an installed bundle and can't replace itself. "
                   u"Install the new version from the downloads page."_s);
}

} // namespace

// --- Check ---

void InAppUpdate::checkForUpdates(bool userInitiated, Fetcher fetcher)
{
    if (!canCheck())
        return;
    setStatus(AppUpdateStatus::of(Kind::Checking));
    const quint64 run = ++m_checkRun;
    auto done = [this, run, userInitiated](std::optional<ReleaseInfo> release) {
        checkAnswered(run, userInitiated, release);
    };
    if (fetcher) {
        fetcher(this, std::move(done));
        return;
    }
    UpdateChecker::fetchLatestRelease(updater().settings(), this, std::move(done));
}

void InAppUpdate::checkAnswered(quint64 run, bool userInitiated, const std::optional<ReleaseInfo> &release)
{
    // A download started while the feed was read (or a newer check) has
    // moved the road on; this answer no longer decides anything.
    if (run != m_checkRun || m_status.kind != Kind::Checking)
        return;
    if (!release) {
        setStatus(AppUpdateStatus::idle());
        if (userInitiated)
            setUpdateCheckMessage(checkFailedText());
        return;
    }
    if (UpdateChecker::isNewer(release->version, AppInfo::version())) {
        setAvailableUpdate(*release);
        setStatus(AppUpdateStatus::available(*release));
        setUpdateCheckMessage(newerReleaseText(release->version));
        return;
    }
    setAvailableUpdate(std::nullopt);
    setStatus(AppUpdateStatus::of(Kind::UpToDate));
    if (userInitiated)
        setUpdateCheckMessage(upToDateText());
}

// --- Download ---

void InAppUpdate::startInAppUpdate(Downloader downloader)
{
    if (!m_availableUpdate)
        return;
    if (m_status.kind == Kind::Downloading || m_status.kind == Kind::Installing)
        return;
    const ReleaseInfo release = *m_availableUpdate;
    setDismissed(false);
    setStatus(AppUpdateStatus::downloading(0, 0, release.assetSize.value_or(0)));
    const quint64 run = ++m_downloadRun;

    // Reports may come from any thread, and after this object is gone: each
    // is handed to the main thread (through the application, which outlives
    // this object, never through this object itself) and applied there only
    // while this object is still there and this run still downloads.
    AppUpdater::ProgressHandler progress = [self = QPointer<InAppUpdate>(this), run](double fraction, qint64 received,
                                                                                     qint64 expected) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, fraction, received, expected] {
                if (self)
                    self->progressReported(run, fraction, received, expected);
            },
            Qt::QueuedConnection);
    };
    // The completion comes on a later turn of the loop, by which time this
    // object may be gone (a downloader given by a caller may not cancel).
    AppUpdater::Completion completion = [self = QPointer<InAppUpdate>(this), run,
                                         release](UpdateResult<QString> staged) {
        if (self)
            self->downloadFinished(run, release, std::move(staged));
    };
    if (downloader) {
        downloader(release, std::move(progress), std::move(completion));
        return;
    }
    m_job = updater().downloadAndStageUpdate(release, std::move(progress), std::move(completion));
}

void InAppUpdate::progressReported(quint64 run, double fraction, qint64 received, qint64 expected)
{
    if (run != m_downloadRun || m_status.kind != Kind::Downloading)
        return;
    setStatus(AppUpdateStatus::downloading(fraction, received, expected));
}

void InAppUpdate::downloadFinished(quint64 run, const ReleaseInfo &release, UpdateResult<QString> staged)
{
    if (run != m_downloadRun || m_status.kind != Kind::Downloading)
        return;
    m_job.clear();
    // Whatever this run gave, the bundle staged before it can no longer be
    // installed: its folder goes.
    removeSupersededStage(staged ? staged.value() : QString());
    if (!staged) {
        fail(staged.error().description());
        return;
    }
    setStagedAppPath(staged.value());
    setStatus(AppUpdateStatus::readyToInstall(release, staged.value()));
    m_view.showToast(readyToInstallText(), false);
}

void InAppUpdate::removeSupersededStage(const QString &replacement)
{
    if (!m_stagedAppPath || *m_stagedAppPath == replacement)
        return;
    // Only a folder that is exactly one of the updater's staging folders.
    const QString folder = StagingFolder::folderOfStagedBundle(*m_stagedAppPath, updater().settings().stagingParent);
    if (replacement.isEmpty())
        setStagedAppPath(std::nullopt);
    if (!folder.isEmpty())
        (void)StagingFolder::remove(folder);
}

// --- Install ---

void InAppUpdate::applyUpdateAndRestart(Installer installer)
{
    if (m_status.kind != Kind::ReadyToInstall)
        return;
    const QString staged = m_status.stagedAppPath;
    setStatus(AppUpdateStatus::of(Kind::Installing));
    UpdateResult<void> installed;
    if (installer) {
        installed = installer(staged);
    } else {
        const QString running = AppUpdater::runningBundlePath();
        if (running.isEmpty()) {
            fail(notInBundleText());
            return;
        }
        installed = updater().installAndRelaunch(staged, running);
    }
    if (!installed)
        fail(installed.error().description());
}

void InAppUpdate::dismissUpdateBanner()
{
    setDismissed(true);
}

// --- Publication ---

void InAppUpdate::fail(const QString &message)
{
    setStatus(AppUpdateStatus::failed(message));
    m_view.showToast(message, true);
}

void InAppUpdate::setStatus(const AppUpdateStatus &status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void InAppUpdate::setAvailableUpdate(const std::optional<ReleaseInfo> &release)
{
    if (release == m_availableUpdate)
        return;
    m_availableUpdate = release;
    Q_EMIT availableUpdateChanged();
}

void InAppUpdate::setUpdateCheckMessage(const std::optional<QString> &message)
{
    if (message == m_updateCheckMessage)
        return;
    m_updateCheckMessage = message;
    Q_EMIT updateCheckMessageChanged();
}

void InAppUpdate::setDismissed(bool dismissed)
{
    if (dismissed == m_isDismissedUpdateBanner)
        return;
    m_isDismissedUpdateBanner = dismissed;
    Q_EMIT isDismissedUpdateBannerChanged();
}

void InAppUpdate::setStagedAppPath(const std::optional<QString> &path)
{
    if (path == m_stagedAppPath)
        return;
    m_stagedAppPath = path;
    Q_EMIT stagedAppPathChanged();
}
