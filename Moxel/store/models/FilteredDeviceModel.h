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
    // While the search field is shown: every device's search key is made
    // now and kept whatever the text, so that the first key typed does not
    // make thousands of them.
    void setKeepsSearchKeys(bool keep);
    [[nodiscard]] const DeviceFilter &filter() const { return m_filter; }

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DeviceListModel *m_devices;
    DeviceFilter m_filter;
    struct SearchEntry {
        DeviceFilter::SearchKey key;
        // The filter the device was last tested against, and the answer.
        quint64 generation = 0;
        bool matched = false;
    };

    // The entry of a source row, made again if it no longer fits.
    SearchEntry &searchEntry(int sourceRow) const;

    bool m_keepsSearchKeys = false;
    // Counts the filters set, from 1.
    quint64 m_generation = 1;
    // The filter set narrows the one before it.
    bool m_narrowing = false;
    // By source row; an entry that no longer fits its device is made again.
    mutable QList<SearchEntry> m_searchEntries;
};
