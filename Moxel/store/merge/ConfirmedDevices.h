// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QHash>
#include <QString>

// The last state the server reported of every device, by id: what a failed
// command rolls back to. A version that grows with every change lets work
// done on a copy elsewhere (a snapshot prepared on a worker) tell whether the
// copy is still current.
class ConfirmedDevices
{
public:
    using Map = QHash<QString, HADeviceItem>;

    [[nodiscard]] const Map &all() const { return m_devices; }
    [[nodiscard]] quint64 version() const { return m_version; }
    [[nodiscard]] const HADeviceItem *find(const QString &id) const;

    void insert(const QString &id, const HADeviceItem &device);
    void remove(const QString &id);
    void clear();
    // Keeps the user's favourite choice in the device's reported copy.
    void setFavorite(const QString &id, bool favorite);
    // Replaces every device; returns the map it replaced.
    [[nodiscard]] Map replaceAll(Map devices);

private:
    Map m_devices;
    quint64 m_version = 0;
};
