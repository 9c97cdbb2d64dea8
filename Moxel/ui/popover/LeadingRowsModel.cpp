// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/LeadingRowsModel.h"

#include <algorithm>

// Lets through the top-level source rows whose position is below m_limit. Position decides, not
// content, so a row added or moved near the top can push another out without that row's data
// changing. sourceRowsChanged therefore runs the filter again after each change of the source's
// rows and keeps the count current. The limit starts at 0, which shows nothing.
LeadingRowsModel::LeadingRowsModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Rows are kept or dropped by place, which only this model knows to
    // check again when the source changes.
    setDynamicSortFilter(false);
}

void LeadingRowsModel::setLimit(int limit)
{
    // Clamped before the comparison, so a negative limit on a model already at 0 signals nothing.
    limit = std::max(0, limit);
    if (limit == m_limit)
        return;
    m_limit = limit;
    invalidateRowsFilter();
    Q_EMIT limitChanged();
}

void LeadingRowsModel::setSourceModel(QAbstractItemModel *source)
{
    if (source == sourceModel())
        return;
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // Qt calls slots in the order they were connected, so the base class must connect first: its
    // row mapping is then current when sourceRowsChanged runs.
    QSortFilterProxyModel::setSourceModel(source);
    if (source) {
        // After the proxy's own handling of each change.
        connect(source, &QAbstractItemModel::rowsInserted, this, &LeadingRowsModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &LeadingRowsModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::rowsMoved, this, &LeadingRowsModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::modelReset, this, &LeadingRowsModel::sourceRowsChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this, &LeadingRowsModel::sourceRowsChanged);
    }
    sourceRowsChanged();
}

bool LeadingRowsModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return !sourceParent.isValid() && sourceRow < m_limit;
}

void LeadingRowsModel::sourceRowsChanged()
{
    // With limit 3, a row inserted at 0 moves the old row 2 to 3, where it no longer passes. This
    // must run even when the count is unchanged, as after a move.
    invalidateRowsFilter();
    const int count = sourceModel() ? sourceModel()->rowCount() : 0;
    if (count == m_sourceCount)
        return;
    m_sourceCount = count;
    Q_EMIT sourceCountChanged();
}
