// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/DeviceCardCell.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The popover's two-column device grid as rows of two cards, over the store's
// filtered device list (the device list or a proxy over it). A list view
// over it creates only the rows that come into view.
//
// Rows stay in place. A change of one device changes only the row that shows
// it (and only that device's cell): the row's delegate, and a slider being
// dragged in it, live on. A device that enters or leaves the list changes the
// cells from its place on, and rows are added or removed only at the end, so
// the delegates in view are kept and show their new devices.
//
// Each cell is what a device card shows (DeviceCardCell), worked out by the
// card's rules.
class DeviceGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractItemModel *sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    // The server's address, for the cards' "View in Home Assistant" item.
    Q_PROPERTY(QString serverURLString READ serverURLString WRITE setServerURLString NOTIFY serverURLStringChanged)
    Q_PROPERTY(int deviceCount READ deviceCount NOTIFY deviceCountChanged)

public:
    enum Role {
        FirstRole = Qt::UserRole + 1, // the left card's DeviceCardCell
        SecondRole, // the right card's DeviceCardCell; undefined on a last row of one
    };
    Q_ENUM(Role)

    static constexpr int columns = 2;

    explicit DeviceGridModel(QObject *parent = nullptr);

    [[nodiscard]] QAbstractItemModel *sourceModel() const { return m_source; }
    void setSourceModel(QAbstractItemModel *source);
    [[nodiscard]] QString serverURLString() const { return m_serverURLString; }
    void setServerURLString(const QString &address);
    [[nodiscard]] int deviceCount() const { return m_deviceCount; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The cell of the source's row `sourceRow`; an empty one for a row the
    // source does not have.
    [[nodiscard]] DeviceCardCell cell(int sourceRow) const;

Q_SIGNALS:
    void sourceModelChanged();
    void serverURLStringChanged();
    void deviceCountChanged();

private:
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    // The source's rows changed from `firstSourceRow` on.
    void sourceRowsChanged(int firstSourceRow);
    void allCellsChanged();
    // The source's device ids in its order.
    [[nodiscard]] QStringList sourceIds() const;
    [[nodiscard]] static int rowsFor(int deviceCount) { return (deviceCount + columns - 1) / columns; }

    QPointer<QAbstractItemModel> m_source;
    QString m_serverURLString;
    int m_deviceCount = 0;
    int m_rowCount = 0;
    // The device ids the rows showed after the source's last change of rows.
    QStringList m_ids;
};
