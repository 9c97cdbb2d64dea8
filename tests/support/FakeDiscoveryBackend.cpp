// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeDiscoveryBackend.h"

// Records starts, stops and resolutions as they are asked for, and turns the test's calls into the
// signals a discovery backend emits.
void FakeDiscoveryBackend::startBrowsing(const QString &type, const QString &inDomain)
{
    ++startCount;
    serviceType = type;
    domain = inDomain;
    if (failNextStart) {
        // Cleared before the signal, so a retry made from inside the handler does not fail again.
        failNextStart = false;
        Q_EMIT browseFailed();
    }
}

void FakeDiscoveryBackend::stopBrowsing()
{
    ++stopCount;
    resolving.clear();
}

void FakeDiscoveryBackend::resolve(ServiceId id)
{
    resolving.append(id);
}

void FakeDiscoveryBackend::cancelResolve(ServiceId id)
{
    // An id that is not being resolved leaves no trace in cancelled.
    if (resolving.removeAll(id) > 0)
        cancelled.append(id);
}

void FakeDiscoveryBackend::announce(ServiceId id)
{
    Q_EMIT serviceFound(id);
}

void FakeDiscoveryBackend::withdraw(ServiceId id)
{
    Q_EMIT serviceRemoved(id);
}

void FakeDiscoveryBackend::fail()
{
    Q_EMIT browseFailed();
}

void FakeDiscoveryBackend::answer(ServiceId id, const QByteArray &name, const QByteArray &host, int port,
                                  const QList<QByteArray> &txt)
{
    // The id stays in resolving, which shrinks on a cancel or a stop but not on an answer.
    Q_EMIT serviceResolved(id, ResolvedService{name, host, port, txt});
}
