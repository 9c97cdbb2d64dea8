// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/discovery/DiscoveryBackend.h"

#include <QByteArray>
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

    void startBrowsing(const QString &type, const QString &inDomain) override;
    void stopBrowsing() override;
    void resolve(ServiceId id) override;
    void cancelResolve(ServiceId id) override;

    void announce(ServiceId id);
    void withdraw(ServiceId id);
    void fail();
    void answer(ServiceId id, const QByteArray &name, const QByteArray &host, int port,
                const QList<QByteArray> &txt = {});
};
