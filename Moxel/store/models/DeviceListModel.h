// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "store/models/KeyedListModel.h"
#include "store/state/DeviceCommandStatus.h"

#include <functional>

// The store's devices in display order, one row per device, with the roles
// the device grid reads: the entity id, the whole device (a card works out
// what it shows from it) and the device's command status. The store is its
// only writer.
class DeviceListModel : public KeyedListModel<HADeviceItem>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the entity id
        CommandStatusRole, // DeviceCommandStatus, undefined when idle
        DeviceRole, // the whole HADeviceItem
    };
    Q_ENUM(Role)

    // Where a device's command status is looked up; none means idle.
    using StatusLookup = std::function<const DeviceCommandStatus *(const QString &id)>;

    explicit DeviceListModel(QObject *parent = nullptr);

    void setStatusLookup(StatusLookup lookup) { m_statusLookup = std::move(lookup); }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The row of a device, or -1.
    [[nodiscard]] int rowOfDevice(const QString &id) const;

    // --- Writing (the store) ---
    using KeyedListModel::appendItems;
    using KeyedListModel::publish;
    using KeyedListModel::removeId;
    using KeyedListModel::replaceAt;
    // Applies `mutation` to the device in place; its one row changes.
    // Nothing (and no change) for an unknown id or a stale index.
    std::optional<HADeviceItem> mutate(const QString &id, const std::function<void(HADeviceItem &)> &mutation);
    // The device's command status changed.
    void commandStatusChanged(const QString &id);
    // The language changed: every role that holds texts is read again.
    void languageChanged();

    // The roles whose data differ between two devices of the same id. Reads
    // nothing but the two devices (and the language), so any thread may ask.
    [[nodiscard]] static QList<int> rolesThatDiffer(const HADeviceItem &before, const HADeviceItem &after);
    // A whole new list compared with `before`, the list at `version`, for
    // publish(); see KeyedListModel::compare().
    [[nodiscard]] static Changes compare(const QList<HADeviceItem> &before, quint64 version,
                                         const QList<HADeviceItem> &after)
    {
        return KeyedListModel::compare(before, version, after, &rolesThatDiffer);
    }

protected:
    [[nodiscard]] QList<int> changedRoles(const HADeviceItem &before, const HADeviceItem &after) const override;

private:
    StatusLookup m_statusLookup;
};
