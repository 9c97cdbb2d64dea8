// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/audit/AuditEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

class AuditLogger;

// The command history as the settings window lists it, newest first. Follows
// its logger row by row: a new entry is inserted at the top and the one that
// falls off is removed at the bottom, so the rows a view shows stay in place.
class AuditHistoryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // text
        EntityIdRole,
        EntityNameRole,
        ActionRole,
        OutcomeRole, // the code, or an empty text for a legacy entry
        OutcomeLabelRole,
        FormattedTimeRole,
        TimestampRole, // QDateTime
        AuthenticatedRole, // true, false, or invalid when not recorded
    };
    Q_ENUM(Role)

    explicit AuditHistoryModel(AuditLogger &logger, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The outcome labels and times are texts of the moment: a new language
    // or locale asks every row for them again.
    void refreshTexts();

private:
    void insertNewest();
    void reload();

    QPointer<AuditLogger> m_logger;
    QList<AuditEntry> m_rows;
};
