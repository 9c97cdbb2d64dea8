// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/hooks/NetworkPathMonitor.h"

#include <QNetworkInformation>

// The network path from QNetworkInformation's reachability (NetworkManager's
// view on most desktops). Local, site and internet reachability count as a
// usable path: a Home Assistant server is usually on the local network.
// Without a backend it reports nothing.
class QtNetworkPathMonitor : public NetworkPathMonitor
{
    Q_OBJECT

public:
    using NetworkPathMonitor::NetworkPathMonitor;

    void start() override;
    void cancel() override;

    [[nodiscard]] static bool isSatisfied(QNetworkInformation::Reachability reachability);

private:
    bool m_running = false;
};
