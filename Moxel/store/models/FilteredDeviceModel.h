// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/queries/DeviceFilter.h"

#include <QSortFilterProxyModel>

class DeviceListModel;

// The devices the popover's grid shows for the current search or room, in
// the store's device order, with every role of the device list. A new filter
// is one layout change; a device edited, added or removed changes its row.
class FilteredDeviceModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilteredDeviceModel(DeviceListModel *devices, QObject *parent = nullptr);

    void setFilter(const DeviceFilter &filter);
    [[nodiscard]] const DeviceFilter &filter() const { return m_filter; }

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DeviceListModel *m_devices;
    DeviceFilter m_filter;
    // By source row; an entry that no longer fits its device is made again.
    mutable QList<DeviceFilter::SearchKey> m_searchKeys;
};
