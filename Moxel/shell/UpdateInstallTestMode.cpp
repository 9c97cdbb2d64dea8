// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/UpdateInstallTestMode.h"

#include "model/AppInfo.h"
#include "update/AppUpdater.h"
#include "update/BundleManifest.h"

#include <QFile>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

using UpdateKind = AppUpdateStatus::Kind;

namespace {

void printLine(FILE *stream, const QString &line)
{
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
}

} // namespace

UpdateInstallTestMode::UpdateInstallTestMode(std::function<void(int exitStatus)> finish) : m_finish(std::move(finish))
{
    QObject::connect(&m_update, &InAppUpdate::statusChanged, &m_update, [this] { statusChanged(); });
}

void UpdateInstallTestMode::start()
{
    QTimer::singleShot(0, &m_update, [this] {
        if (!m_update.canInstallInApp()) {
            stop(1, u"Update install failed: this build trusts no feed or no publisher"_s);
            return;
        }
        printLine(stdout, u"Checking for a release newer than "_s + AppInfo::version());
        m_update.checkForUpdates(true);
    });
}

void UpdateInstallTestMode::statusChanged()
{
    if (m_stopped)
        return;
    const AppUpdateStatus &status = m_update.status();
    switch (status.kind) {
    case UpdateKind::Available:
        printLine(stdout, u"Downloading release "_s + status.release.version);
        m_update.startInAppUpdate();
        return;
    case UpdateKind::ReadyToInstall:
        printLine(stdout, u"Staged release "_s + status.release.version);
        // Queued: the status is still being published.
        QMetaObject::invokeMethod(
            &m_update, [this] { m_update.applyUpdateAndRestart(); }, Qt::QueuedConnection);
        return;
    case UpdateKind::Installing:
        printLine(stdout, u"Installing and relaunching"_s);
        return;
    case UpdateKind::UpToDate:
        stop(1, u"Update install failed: no release newer than "_s + AppInfo::version());
        return;
    case UpdateKind::Idle:
        stop(1, u"Update install failed: "_s + m_update.updateCheckMessage().value_or(InAppUpdate::checkFailedText()));
        return;
    case UpdateKind::Failed:
        stop(1, u"Update install failed: "_s + status.message);
        return;
    case UpdateKind::Checking:
    case UpdateKind::Downloading:
        return;
    }
}

void UpdateInstallTestMode::stop(int exitStatus, const QString &line)
{
    m_stopped = true;
    printLine(stderr, line);
    m_finish(exitStatus);
}

bool UpdateInstallTestMode::reportRelaunch(const QString &reportFile)
{
    const QString bundle = AppUpdater::runningBundlePath();
    const std::optional<BundleManifest> manifest = BundleManifest::read(bundle);
    QFile file(reportFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString line = (manifest ? manifest->version : u"none"_s) + u' ' + bundle + u'\n';
    return file.write(line.toUtf8()) >= 0 && file.flush();
}
