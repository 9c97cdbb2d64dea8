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
    if (!m_filter.isSearch())
        m_searchKeys = {};
    // One layout change rather than a removal or insertion for every run of
    // rows that leaves or joins the list: a keystroke over thousands of
    // devices makes hundreds of runs, and each costs its viewers a pass.
    invalidate();
}

bool FilteredDeviceModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid() || sourceRow < 0 || sourceRow >= m_devices->size())
        return false;
    const HADeviceItem &device = m_devices->items().at(sourceRow);
    if (!m_filter.isSearch())
        return m_filter.accepts(device);
    if (m_searchKeys.size() != m_devices->size())
        m_searchKeys.resize(m_devices->size());
    DeviceFilter::SearchKey &key = m_searchKeys[sourceRow];
    if (!key.fits(device))
        key = DeviceFilter::SearchKey::of(device);
    return m_filter.accepts(device, key);
}
