// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/DeviceGridModel.h"

#include "model/HADeviceItem.h"
#include "store/models/DeviceListModel.h"
#include "store/state/DeviceCommandStatus.h"
#include "ui/kit/L10nBinding.h"

using namespace Qt::StringLiterals;

// Folds a flat device list into rows of two cells: source row r is shown in grid row r / 2, on the
// left when r is even. Cells are not stored; data builds one from the source at each read. What is
// stored is the state views were last told of: m_rowCount, m_deviceCount and m_ids. The source's
// signals bring it up to date through sourceRowsChanged, while a new language or server address
// only announces the existing cells again.
DeviceGridModel::DeviceGridModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, &DeviceGridModel::allCellsChanged);
}

void DeviceGridModel::setSourceModel(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    beginResetModel();
    // The lambdas below are connected with this object as their context, so this call removes them
    // too. Without it the old source would go on changing the counts.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::dataChanged, this, &DeviceGridModel::sourceDataChanged);
        // Rows inserted below a valid parent give a position that means nothing in the top-level
        // list, so the comparison then starts at 0.
        connect(m_source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first) { sourceRowsChanged(parent.isValid() ? 0 : first); });
        connect(m_source, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &parent, int first) { sourceRowsChanged(parent.isValid() ? 0 : first); });
        connect(m_source, &QAbstractItemModel::rowsMoved, this, [this] { sourceRowsChanged(0); });
        connect(m_source, &QAbstractItemModel::layoutChanged, this, [this] { sourceRowsChanged(0); });
        connect(m_source, &QAbstractItemModel::modelReset, this, [this] { sourceRowsChanged(0); });
    }
    // Taken inside the reset, so the next change of rows is compared with the list the views start
    // from.
    m_ids = sourceIds();
    const int devices = m_source ? m_source->rowCount() : 0;
    m_rowCount = rowsFor(devices);
    const bool countChanged = devices != m_deviceCount;
    m_deviceCount = devices;
    endResetModel();
    // Sent after endResetModel, so a listener that reads the model finds the new rows and counts.
    Q_EMIT sourceModelChanged();
    if (countChanged)
        Q_EMIT deviceCountChanged();
}

void DeviceGridModel::setServerURLString(const QString &address)
{
    if (address == m_serverURLString)
        return;
    m_serverURLString = address;
    Q_EMIT serverURLStringChanged();
    allCellsChanged();
}

int DeviceGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

QVariant DeviceGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != FirstRole && role != SecondRole)
        return {};
    // With 5 devices, grid row 2 maps its first role to source row 4 and its second to 5. Row 5 is
    // not below the count, so the right cell is an invalid variant.
    const int sourceRow = index.row() * columns + (role == SecondRole ? 1 : 0);
    if (sourceRow >= m_deviceCount)
        return {};
    return QVariant::fromValue(cell(sourceRow));
}

QHash<int, QByteArray> DeviceGridModel::roleNames() const
{
    return {{FirstRole, "first"}, {SecondRole, "second"}};
}

DeviceCardCell DeviceGridModel::cell(int sourceRow) const
{
    // Asks the source itself and not m_deviceCount, as callers may pass a row of their own. The
    // QPointer is null once the source is destroyed, which also ends here.
    if (!m_source || sourceRow < 0 || sourceRow >= m_source->rowCount())
        return {};
    const QModelIndex at = m_source->index(sourceRow, 0);
    const HADeviceItem device = at.data(DeviceListModel::DeviceRole).value<HADeviceItem>();
    const QVariant statusValue = at.data(DeviceListModel::CommandStatusRole);
    // An invalid variant means no status for this device; it becomes nullopt, not a default-made
    // status.
    const std::optional<DeviceCommandStatus> status =
        statusValue.isValid() ? std::optional(statusValue.value<DeviceCommandStatus>()) : std::nullopt;
    return DeviceCardCell::forDevice(device, status, m_serverURLString);
}

void DeviceGridModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid() || m_rowCount == 0)
        return;
    const int first = std::max(0, topLeft.row());
    // Limited to the devices already announced, since index() gives an invalid index for rows this
    // model does not have yet.
    const int last = std::min(bottomRight.row(), m_deviceCount - 1);
    if (first > last)
        return;
    // One device: only its own cell changes, so its neighbour's card is left alone.
    const QList<int> roles = first == last ? QList<int>{first % columns == 0 ? int(FirstRole) : int(SecondRole)}
                                           : QList<int>{FirstRole, SecondRole};
    Q_EMIT dataChanged(index(first / columns), index(last / columns), roles);
}

// Row counts are adjusted at the end first, then the remaining rows are compared by id. Removing c
// from a, b, c, d, e takes the rows from 3 to 2, so row 2 is removed. The ids first differ at
// place 2, where d replaced c, so row 1 is announced as changed.
void DeviceGridModel::sourceRowsChanged(int firstSourceRow)
{
    const int devices = m_source ? m_source->rowCount() : 0;
    const int rows = rowsFor(devices);
    const int oldRows = m_rowCount;
    const bool countChanged = devices != m_deviceCount;
    if (rows > oldRows) {
        beginInsertRows({}, oldRows, rows - 1);
        // Set between the begin and end calls, as Qt expects: views see the old count before the
        // change and the new one after it.
        m_rowCount = rows;
        m_deviceCount = devices;
        endInsertRows();
    } else if (rows < oldRows) {
        beginRemoveRows({}, rows, oldRows - 1);
        m_rowCount = rows;
        m_deviceCount = devices;
        endRemoveRows();
    }
    // Needed when the number of rows stays the same. Going from 3 to 4 devices keeps 2 rows, yet
    // data must now fill the second cell of row 1.
    m_deviceCount = devices;
    // The rows that were already there and show other devices now: from the
    // first place whose device is another one. A new search that lists the
    // same devices changes no card.
    const QStringList ids = sourceIds();
    qsizetype firstChanged = std::max(0, firstSourceRow);
    const qsizetype common = std::min(ids.size(), m_ids.size());
    while (firstChanged < common && ids.at(firstChanged) == m_ids.at(firstChanged))
        ++firstChanged;
    m_ids = ids;
    const int firstRow = int(firstChanged / columns);
    // Only rows that existed before and still exist are announced; inserted rows are read fresh
    // anyway. Going from 4 to 5 devices gives firstRow 2 and lastRow 1, so nothing is sent.
    const int lastRow = std::min(rows, oldRows) - 1;
    if (firstRow <= lastRow)
        Q_EMIT dataChanged(index(firstRow), index(lastRow), {FirstRole, SecondRole});
    if (countChanged)
        Q_EMIT deviceCountChanged();
}

QStringList DeviceGridModel::sourceIds() const
{
    QStringList ids;
    if (!m_source)
        return ids;
    const int rows = m_source->rowCount();
    ids.reserve(rows);
    for (int row = 0; row < rows; ++row)
        ids.append(m_source->index(row, 0).data(DeviceListModel::IdRole).toString());
    return ids;
}

void DeviceGridModel::allCellsChanged()
{
    // An empty grid has no last row, and index(-1) would be invalid.
    if (m_rowCount > 0)
        Q_EMIT dataChanged(index(0), index(m_rowCount - 1), {FirstRole, SecondRole});
}
