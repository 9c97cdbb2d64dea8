// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/models/FilteredDeviceModel.h"

#include "store/models/DeviceListModel.h"

FilteredDeviceModel::FilteredDeviceModel(DeviceListModel *devices, QObject *parent)
    : QSortFilterProxyModel(parent), m_devices(devices)
{
    setSourceModel(devices);
    setDynamicSortFilter(true);
}

void FilteredDeviceModel::setFilter(const DeviceFilter &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    // One layout change rather than a removal or insertion for every run of
    // rows that leaves or joins the list: a keystroke over thousands of
    // devices makes hundreds of runs, and each costs its viewers a pass.
    invalidate();
}

bool FilteredDeviceModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid() || sourceRow < 0 || sourceRow >= m_devices->size())
        return false;
    return m_filter.accepts(m_devices->items().at(sourceRow));
}
