// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/hooks/NetworkPathMonitor.h"

#include <QDBusConnection>
#include <QNetworkInformation>
#include <QVariantMap>
#include <optional>

// The network path from QNetworkInformation's reachability (NetworkManager's
// view on most desktops). Local, site and internet reachability count as a
// usable path: a Home Assistant server is usually on the local network.
//
// Reachability alone misses a path that changes while it stays usable (Wi-Fi
// to Ethernet, one Wi-Fi to another): the old socket may be dead while the
// machine is as online as before. So a change of the transport medium, and
// a new primary connection announced by NetworkManager on the system bus,
// are path updates too. Changes seen in one turn of the event loop make one
// update. Without a backend and without NetworkManager it reports nothing.
class QtNetworkPathMonitor : public NetworkPathMonitor
{
    Q_OBJECT

public:
    explicit QtNetworkPathMonitor(QDBusConnection systemBus = QDBusConnection(QString()), QObject *parent = nullptr);

    void start() override;
    void cancel() override;

    [[nodiscard]] static bool isSatisfied(QNetworkInformation::Reachability reachability);

private Q_SLOTS:
    void onNetworkManagerPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                           const QStringList &invalidated);

private:
    // Reports the path at the next turn, once however often it is asked.
    void reportSoon();
    [[nodiscard]] bool currentlySatisfied() const;

    QDBusConnection m_systemBus;
    bool m_running = false;
    bool m_reportQueued = false;
    bool m_haveReachability = false;
    // NetworkManager's primary connection ("/" when there is none), once known.
    std::optional<QString> m_primaryConnection;
};
