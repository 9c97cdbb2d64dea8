// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/hooks/QtNetworkPathMonitor.h"

#include "shell/ShellLogging.h"

#include <QDBusObjectPath>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNetworkManager = u"org.freedesktop.NetworkManager"_s;
const QString kNetworkManagerPath = u"/org/freedesktop/NetworkManager"_s;
const QString kNoConnection = u"/"_s;

} // namespace

QtNetworkPathMonitor::QtNetworkPathMonitor(QDBusConnection systemBus, QObject *parent)
    : NetworkPathMonitor(parent), m_systemBus(std::move(systemBus))
{ }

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
    m_running = true;

    // Only NetworkManager may announce its primary connection: the match
    // names its bus name, which only it can own on the system bus.
    // The slot's signature is written normalised, as Qt looks it up.
    // clang-format off
    const bool watchingManager =
        m_systemBus.isConnected() &&
        m_systemBus.connect(kNetworkManager, kNetworkManagerPath, u"org.freedesktop.DBus.Properties"_s,
                            u"PropertiesChanged"_s, this,
                            SLOT(onNetworkManagerPropertiesChanged(QString,QVariantMap,QStringList)));
    // clang-format on

    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation *information = QNetworkInformation::instance();
        m_haveReachability = true;
        connect(information, &QNetworkInformation::reachabilityChanged, this, &QtNetworkPathMonitor::reportSoon);
        connect(information, &QNetworkInformation::transportMediumChanged, this, &QtNetworkPathMonitor::reportSoon);
    } else if (!watchingManager) {
        qCInfo(lcShell) << "No network information backend: reconnection waits for the regular retries";
        m_running = false;
        return;
    }
    // The current path, once, as a path monitor reports it when it starts.
    reportSoon();
}

void QtNetworkPathMonitor::cancel()
{
    m_running = false;
    if (QNetworkInformation *information = QNetworkInformation::instance())
        disconnect(information, nullptr, this, nullptr);
    // clang-format off
    if (m_systemBus.isConnected())
        m_systemBus.disconnect(kNetworkManager, kNetworkManagerPath, u"org.freedesktop.DBus.Properties"_s,
                               u"PropertiesChanged"_s, this,
                               SLOT(onNetworkManagerPropertiesChanged(QString,QVariantMap,QStringList)));
    // clang-format on
}

void QtNetworkPathMonitor::onNetworkManagerPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                             const QStringList &invalidated)
{
    Q_UNUSED(invalidated);
    if (interface != kNetworkManager)
        return;
    const auto primary = changed.constFind(u"PrimaryConnection"_s);
    if (primary == changed.cend())
        return;
    const QString path = primary->value<QDBusObjectPath>().path();
    if (m_primaryConnection == path)
        return;
    m_primaryConnection = path;
    reportSoon();
}

void QtNetworkPathMonitor::reportSoon()
{
    if (!m_running || m_reportQueued)
        return;
    m_reportQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_reportQueued = false;
        if (m_running)
            Q_EMIT pathUpdated(currentlySatisfied());
    });
}

bool QtNetworkPathMonitor::currentlySatisfied() const
{
    // A primary connection of NetworkManager is a usable path, whatever the
    // reachability check has found so far.
    if (m_primaryConnection && !m_primaryConnection->isEmpty() && *m_primaryConnection != kNoConnection)
        return true;
    if (m_haveReachability) {
        if (const QNetworkInformation *information = QNetworkInformation::instance())
            return isSatisfied(information->reachability());
    }
    return false;
}
