// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The first `limit` rows of a list model, with all its roles, in its order.
// A view over it builds delegates only for the rows it shows, however long
// the source is; `sourceCount` still tells how many rows the source has.
class LeadingRowsModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(int sourceCount READ sourceCount NOTIFY sourceCountChanged)

public:
    explicit LeadingRowsModel(QObject *parent = nullptr);

    [[nodiscard]] int limit() const { return m_limit; }
    void setLimit(int limit);
    [[nodiscard]] int sourceCount() const { return m_sourceCount; }

    void setSourceModel(QAbstractItemModel *source) override;

Q_SIGNALS:
    void limitChanged();
    void sourceCountChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // The source's rows moved, came or went: the rows within the limit are
    // others now.
    void sourceRowsChanged();

    int m_limit = 0;
    int m_sourceCount = 0;
};
