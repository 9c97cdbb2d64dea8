// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/discovery/DiscoveryBackend.h"

#include <memory>
#include <vector>

class QtAvahiPoll;

// Browses and resolves through the Avahi daemon over the system bus, with the
// Avahi client library driven by the Qt event loop (QtAvahiPoll), so every
// report arrives on the owning thread. No daemon, no system bus, or a daemon
// that goes away is reported as browseFailed().
class AvahiDiscoveryBackend final : public DiscoveryBackend
{
    Q_OBJECT

public:
    explicit AvahiDiscoveryBackend(QObject *parent = nullptr);
    // Must not run inside one of this backend's own reports (use deleteLater).
    ~AvahiDiscoveryBackend() override;

    void startBrowsing(const QString &serviceType, const QString &domain) override;
    void stopBrowsing() override;
    void resolve(ServiceId id) override;
    void cancelResolve(ServiceId id) override;

private:
    struct Search;

    void retire(std::unique_ptr<Search> search);
    void freeRetired();

    // Declared first so it goes last: Avahi's objects free their watches on it.
    std::unique_ptr<QtAvahiPoll> m_poll;
    std::unique_ptr<Search> m_search;
    // Searches stopped from inside an Avahi callback, whose client cannot be
    // freed until that callback has returned.
    std::vector<std::unique_ptr<Search>> m_retired;
    ServiceId m_nextId = 1;
};
