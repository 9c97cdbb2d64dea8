// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/audit/AuditHistoryModel.h"

#include "store/audit/AuditLogger.h"

// Presents the logger's history as rows for a view. It works on its own copy of the entries,
// because the logger's list has already changed when a signal arrives, while views must be told
// around the change. Logging an entry leads to insertNewest, which adds a row and trims the end;
// clearing leads to reload, which replaces the copy in a model reset.
AuditHistoryModel::AuditHistoryModel(AuditLogger &logger, QObject *parent)
    : QAbstractListModel(parent), m_logger(&logger), m_rows(logger.entries())
{
    connect(&logger, &AuditLogger::entryLogged, this, &AuditHistoryModel::insertNewest);
    connect(&logger, &AuditLogger::cleared, this, &AuditHistoryModel::reload);
}

int AuditHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AuditHistoryModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid, out of range or from another model gets an invalid QVariant, which
    // keeps at() below within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AuditEntry &entry = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case EntityNameRole:
        return entry.entityName;
    case IdRole:
        return entry.id.toString(QUuid::WithoutBraces);
    case EntityIdRole:
        return entry.entityId;
    case ActionRole:
        return entry.action;
    case OutcomeRole:
        return entry.outcome.value_or(QString());
    case OutcomeLabelRole:
        return entry.outcomeLabel();
    case FormattedTimeRole:
        return entry.formattedTime();
    case TimestampRole:
        return entry.timestamp;
    case AuthenticatedRole:
        return entry.authenticated ? QVariant(*entry.authenticated) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> AuditHistoryModel::roleNames() const
{
    return {
        {IdRole, "entryId"},
        {EntityIdRole, "entityId"},
        {EntityNameRole, "entityName"},
        {ActionRole, "action"},
        {OutcomeRole, "outcome"},
        {OutcomeLabelRole, "outcomeLabel"},
        {FormattedTimeRole, "formattedTime"},
        {TimestampRole, "timestamp"},
        {AuthenticatedRole, "authenticated"},
    };
}

void AuditHistoryModel::refreshTexts()
{
    // Without rows there is no first or last index to name in the signal.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {OutcomeLabelRole, FormattedTimeRole});
}

void AuditHistoryModel::insertNewest()
{
    const QList<AuditEntry> &entries = m_logger->entries();
    // The list can be empty here if an earlier receiver of the same signal cleared the history;
    // first() needs an entry.
    if (entries.isEmpty()) {
        reload();
        return;
    }
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.prepend(entries.first());
    endInsertRows();
    // With 50 rows shown, the insertion makes 51 while the logger holds 50, so row 50 is removed
    // as a second, separately announced step.
    if (m_rows.size() > entries.size()) {
        beginRemoveRows(QModelIndex(), int(entries.size()), int(m_rows.size()) - 1);
        m_rows.resize(entries.size());
        endRemoveRows();
    }
}

void AuditHistoryModel::reload()
{
    beginResetModel();
    m_rows = m_logger->entries();
    endResetModel();
}
