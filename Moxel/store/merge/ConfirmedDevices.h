// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QHash>
#include <QString>

#include <functional>

class DeviceListModel;

// The last state the server reported of every published device, by id: what
// a failed command rolls back to and what confirms a command. A published
// device is its own reported state until it is edited ahead of the server
// (an optimistic edit); only from then on is a copy of its reported state
// kept here, until the published device is that state again (a report once
// the user's commands of it have settled, a rollback, a new snapshot). While
// they have not, reports move the copy on and the published device keeps the
// user's edits over it. A version that grows with every change of a reported
// state lets work done on a copy elsewhere (a snapshot prepared on a worker)
// tell whether the copy is still current.
class ConfirmedDevices
{
public:
    // The reported states of the devices edited ahead of the server, by id.
    using Copies = QHash<QString, HADeviceItem>;

    explicit ConfirmedDevices(const DeviceListModel &published);

    // The reported state of the device with this id; null for an unknown id.
    [[nodiscard]] const HADeviceItem *find(const QString &id) const;
    [[nodiscard]] const Copies &copies() const { return m_copies; }
    [[nodiscard]] quint64 version() const { return m_version; }

    // The published device is about to be edited ahead of the server: unless
    // a copy is kept already, it is its reported state and is kept.
    void beforeEdit(const QString &id);
    // The published device was edited: when it is its reported state again
    // (a rollback), the copy goes.
    void afterEdit(const QString &id);
    // The published device is what the server reported (in demo mode, a
    // command's edit).
    void reported(const QString &id);
    // The server reported `state` of the device; the published device may
    // show it with the user's outstanding edits over it.
    void reported(const QString &id, const HADeviceItem &state);
    // A change that holds for the reported state too, e.g. the user's
    // favourite choice: applied to the kept copy, if any.
    void editReported(const QString &id, const std::function<void(HADeviceItem &)> &edit);
    // The device is gone.
    void remove(const QString &id);
    // Every published device is its reported state (a new list, a snapshot).
    void clear();

private:
    const DeviceListModel &m_published;
    Copies m_copies;
    quint64 m_version = 0;
};

// The reported state of a device as a worker sees it: the copies and the
// published list taken together.
class ReportedStates
{
public:
    ReportedStates(const QList<HADeviceItem> &published, const ConfirmedDevices::Copies &copies);

    [[nodiscard]] const HADeviceItem *find(const QString &id) const;

private:
    const QList<HADeviceItem> &m_published;
    const ConfirmedDevices::Copies &m_copies;
    QHash<QString, qsizetype> m_index; // of a repeated id, the later row
};
