// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/discovery/DiscoveredServer.h"
#include "connection/discovery/DiscoveryBackend.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// Finds Home Assistant servers on the local network (DNS-SD over multicast
// DNS, "_home-assistant._tcp" in "local") while Settings is open, and offers
// each as a ready-made server address. It never connects to a server and
// never changes a setting. Main thread only; every backend report is handled
// at once, one at a time.
class BonjourDiscovery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<DiscoveredServer> discoveredServers READ discoveredServers NOTIFY discoveredServersChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // Calls `action` once after `delay`, unless `context` is destroyed first.
    // The default runs on QTimer; tests pass one driven by a hand-moved clock.
    using TimerStarter =
        std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)>;

    static constexpr std::chrono::milliseconds resolveTimeout{8000};
    // Enough for any real network; beyond it announcements are ignored so a
    // flood of them cannot grow memory and resolver traffic without bound.
    static constexpr qsizetype maxTrackedServices = 256;

    explicit BonjourDiscovery(std::unique_ptr<DiscoveryBackend> backend, TimerStarter startTimer = {},
                              QObject *parent = nullptr);
    ~BonjourDiscovery() override;

    // The process-wide instance on the Avahi daemon, created on first use and
    // owned by the application object. Main thread only.
    [[nodiscard]] static BonjourDiscovery *shared();

    // De-duplicated, sorted by name (locale-aware, case-insensitive, digit
    // runs by value).
    [[nodiscard]] QList<DiscoveredServer> discoveredServers() const { return m_discoveredServers; }
    // True from a start until a stop or a failed search.
    [[nodiscard]] bool isSearching() const { return m_isSearching; }
    // Why the last search failed, in the language of the moment (built at
    // each read, so a new language shows at once); empty when none.
    [[nodiscard]] QString errorMessage() const;

    // Starts a search unless one exists. A failed search counts as existing
    // until stopBrowsing(), so the message stays up and nothing retries.
    Q_INVOKABLE void startBrowsing();
    // Ends the search and every resolution and empties the list. The error
    // message stays; the next start clears it.
    Q_INVOKABLE void stopBrowsing();

Q_SIGNALS:
    void discoveredServersChanged();
    void isSearchingChanged();
    void errorMessageChanged();

private:
    using ServiceId = DiscoveryBackend::ServiceId;

    void onServiceFound(ServiceId id);
    void onServiceRemoved(ServiceId id);
    void onServiceResolved(ServiceId id, const ResolvedService &service);
    void onBrowseFailed();

    void publish();
    void setSearching(bool searching);
    void setSearchFailed(bool failed);

    std::unique_ptr<DiscoveryBackend> m_backend;
    TimerStarter m_startTimer;

    // True from a start until a stop, a failed search included: the backend
    // holds a search then.
    bool m_hasSearch = false;
    // Raised at every start and stop; a resolve time-out of an earlier search
    // compares it and does nothing.
    quint64 m_generation = 0;
    // Found and not yet removed, in the order found.
    QList<ServiceId> m_services;
    QHash<ServiceId, DiscoveredServer> m_resolved;
    bool m_reportedFlood = false;

    QList<DiscoveredServer> m_discoveredServers;
    bool m_isSearching = false;
    bool m_searchFailed = false;
};
