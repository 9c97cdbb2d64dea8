// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// What a resolver reported for one announced service, exactly as it came off
// the network: nothing here has been checked yet.
struct ResolvedService {
    QByteArray name;
    QByteArray hostName;
    int port = 0;
    // The TXT record's strings ("key=value" or "key"), in announced order.
    QList<QByteArray> txtRecord;
};

// The mDNS/DNS-SD machinery under BonjourDiscovery: browses one service type,
// resolves the instances it is asked to, and reports back on the thread that
// owns it. BonjourDiscovery keeps every rule (what is listed, how the address
// is built, when to give up); a backend only moves announcements. The real one
// talks to the Avahi daemon; tests use a fake.
class DiscoveryBackend : public QObject
{
    Q_OBJECT

public:
    // Names one announced instance for as long as it stays announced; a
    // backend never reuses an id within its lifetime.
    using ServiceId = quint64;

    using QObject::QObject;

    // Starts searching. A search that cannot start is reported through
    // browseFailed(), possibly before this returns.
    virtual void startBrowsing(const QString &serviceType, const QString &domain) = 0;
    // Ends the search and every resolution; no signal follows for the ids of
    // this search.
    virtual void stopBrowsing() = 0;
    // Starts resolving a found instance. It may report serviceResolved() more
    // than once until cancelResolve(), stopBrowsing() or its removal. A failed
    // resolution reports nothing.
    virtual void resolve(ServiceId id) = 0;
    virtual void cancelResolve(ServiceId id) = 0;

Q_SIGNALS:
    void serviceFound(DiscoveryBackend::ServiceId id);
    void serviceRemoved(DiscoveryBackend::ServiceId id);
    void serviceResolved(DiscoveryBackend::ServiceId id, const ResolvedService &service);
    // The search could not start, or broke off (the daemon went away).
    void browseFailed();
};
