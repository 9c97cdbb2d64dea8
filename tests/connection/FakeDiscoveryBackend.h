// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/discovery/DiscoveryBackend.h"

#include <QList>
#include <QString>

// A backend the test plays by hand: it records what BonjourDiscovery asks of
// it, and announces, withdraws and resolves services when told to.
class FakeDiscoveryBackend final : public DiscoveryBackend
{
public:
    int startCount = 0;
    int stopCount = 0;
    QString serviceType;
    QString domain;
    // Report a failed search from inside the next startBrowsing().
    bool failNextStart = false;
    // Resolutions asked for and not yet cancelled or ended by a stop.
    QList<ServiceId> resolving;
    QList<ServiceId> cancelled;

    void startBrowsing(const QString &type, const QString &inDomain) override
    {
        ++startCount;
        serviceType = type;
        domain = inDomain;
        if (failNextStart) {
            failNextStart = false;
            Q_EMIT browseFailed();
        }
    }

    void stopBrowsing() override
    {
        ++stopCount;
        resolving.clear();
    }

    void resolve(ServiceId id) override { resolving.append(id); }

    void cancelResolve(ServiceId id) override
    {
        if (resolving.removeAll(id) > 0)
            cancelled.append(id);
    }

    void announce(ServiceId id) { Q_EMIT serviceFound(id); }
    void withdraw(ServiceId id) { Q_EMIT serviceRemoved(id); }
    void fail() { Q_EMIT browseFailed(); }

    void answer(ServiceId id, const QByteArray &name, const QByteArray &host, int port,
                const QList<QByteArray> &txt = {})
    {
        Q_EMIT serviceResolved(id, ResolvedService{name, host, port, txt});
    }
};
