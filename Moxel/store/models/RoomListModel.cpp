// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/models/RoomListModel.h"

RoomListModel::RoomListModel(QObject *parent) : KeyedListModel(parent) { }

QVariant RoomListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HARoom &room = items().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return room.displayName();
    case IdRole:
        return room.id;
    case IconRole:
        return room.iconSystemName();
    case IsFavoritesRole:
        return room.isFavorites();
    case IsUnassignedRole:
        return room.isUnassigned();
    case HasActiveDeviceRole:
        return m_probe ? m_probe(room) : false;
    case RoomRole:
        return QVariant::fromValue(room);
    default:
        return {};
    }
}

QHash<int, QByteArray> RoomListModel::roleNames() const
{
    return {{IdRole, "roomId"},
            {NameRole, "name"},
            {IconRole, "iconSystemName"},
            {IsFavoritesRole, "isFavorites"},
            {IsUnassignedRole, "isUnassigned"},
            {HasActiveDeviceRole, "hasActiveDevice"},
            {RoomRole, "room"}};
}

void RoomListModel::refreshActivity()
{
    if (!m_probe)
        return;
    for (qsizetype row = 0; row < items().size(); ++row) {
        const HARoom &room = items().at(row);
        const bool active = m_probe(room);
        const auto reported = m_reportedActivity.constFind(room.id);
        if (reported != m_reportedActivity.cend() && reported.value() == active)
            continue;
        m_reportedActivity.insert(room.id, active);
        const QModelIndex at = index(int(row));
        Q_EMIT dataChanged(at, at, {HasActiveDeviceRole});
    }
}

void RoomListModel::languageChanged()
{
    touchAllRows({Qt::DisplayRole, NameRole, RoomRole});
}

QList<int> RoomListModel::changedRoles(const HARoom &, const HARoom &) const
{
    return {Qt::DisplayRole, NameRole, IconRole, RoomRole};
}
