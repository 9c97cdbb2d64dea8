// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/hooks/QtNetworkPathMonitor.h"

#include "shell/ShellLogging.h"

#include <QTimer>

bool QtNetworkPathMonitor::isSatisfied(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Disconnected:
        return false;
    }
    return false;
}

void QtNetworkPathMonitor::start()
{
    if (m_running)
        return;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCInfo(lcShell) << "No network information backend: reconnection waits for the regular retries";
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    m_running = true;
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                if (m_running)
                    Q_EMIT pathUpdated(isSatisfied(reachability));
            });
    // The current path, once, as a path monitor reports it when it starts.
    QTimer::singleShot(0, this, [this, information] {
        if (m_running)
            Q_EMIT pathUpdated(isSatisfied(information->reachability()));
    });
}

void QtNetworkPathMonitor::cancel()
{
    m_running = false;
    if (QNetworkInformation *information = QNetworkInformation::instance())
        disconnect(information, nullptr, this, nullptr);
}
