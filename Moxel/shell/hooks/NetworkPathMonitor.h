// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

// Tells when the network path changes: whether a network is usable now. It
// reports the current path once when started, then every change, until
// cancelled. One real implementation over Qt's network information; tests
// use a fake.
class NetworkPathMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void cancel() = 0;

Q_SIGNALS:
    // `satisfied`: some network is up (the local one is enough to reach a
    // server at home).
    void pathUpdated(bool satisfied);
};
