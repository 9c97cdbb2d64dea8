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
    m_narrowing = filter.narrows(m_filter);
    m_filter = filter;
    ++m_generation;
    if (!m_filter.isSearch() && !m_keepsSearchKeys)
        m_searchEntries = {};
    // One layout change rather than a removal or insertion for every run of
    // rows that leaves or joins the list: a keystroke over thousands of
    // devices makes hundreds of runs, and each costs its viewers a pass.
    invalidate();
}

void FilteredDeviceModel::setKeepsSearchKeys(bool keep)
{
    m_keepsSearchKeys = keep;
    if (!keep) {
        if (!m_filter.isSearch())
            m_searchEntries = {};
        return;
    }
    for (int row = 0; row < m_devices->size(); ++row)
        searchEntry(row);
}

FilteredDeviceModel::SearchEntry &FilteredDeviceModel::searchEntry(int sourceRow) const
{
    if (m_searchEntries.size() != m_devices->size())
        m_searchEntries.resize(m_devices->size());
    SearchEntry &entry = m_searchEntries[sourceRow];
    const HADeviceItem &device = m_devices->items().at(sourceRow);
    if (!entry.key.fits(device)) {
        entry.key = DeviceFilter::SearchKey::of(device);
        entry.generation = 0;
    }
    return entry;
}

bool FilteredDeviceModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid() || sourceRow < 0 || sourceRow >= m_devices->size())
        return false;
    const HADeviceItem &device = m_devices->items().at(sourceRow);
    if (!m_filter.isSearch())
        return m_filter.accepts(device);
    SearchEntry &entry = searchEntry(sourceRow);
    // Not matched by the text this one extends: cannot match it either.
    if (m_narrowing && entry.generation == m_generation - 1 && !entry.matched)
        return false;
    entry.matched = m_filter.accepts(device, entry.key);
    entry.generation = m_generation;
    return entry.matched;
}
