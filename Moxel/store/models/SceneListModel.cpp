// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/models/SceneListModel.h"

#include <QDateTime>

SceneListModel::SceneListModel(QObject *parent) : KeyedListModel(parent) { }

QVariant SceneListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HASceneItem &scene = items().at(index.row());
    const DeviceCommandStatus *status = nullptr;
    if ((role == CommandStatusRole || role == CommandStatusLabelRole) && m_statusLookup)
        status = m_statusLookup(scene.id);
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return scene.name;
    case IdRole:
        return scene.id;
    case IconRole:
        return scene.iconSystemName;
    case IsActiveRole:
        return scene.isActive;
    case MemberEntityIdsRole:
        return scene.memberEntityIds;
    case LastActivatedRole:
        return scene.lastActivated ? QVariant(scene.lastActivated->toDateTime()) : QVariant();
    case CommandStatusRole:
        return status ? QVariant::fromValue(*status) : QVariant();
    case CommandStatusLabelRole:
        return status ? status->label() : QString();
    case SceneRole:
        return QVariant::fromValue(scene);
    default:
        return {};
    }
}

QHash<int, QByteArray> SceneListModel::roleNames() const
{
    return {{IdRole, "entityId"},
            {NameRole, "name"},
            {IconRole, "iconSystemName"},
            {IsActiveRole, "isActive"},
            {MemberEntityIdsRole, "memberEntityIds"},
            {LastActivatedRole, "lastActivated"},
            {CommandStatusRole, "commandStatus"},
            {CommandStatusLabelRole, "commandStatusLabel"},
            {SceneRole, "scene"}};
}

void SceneListModel::commandStatusChanged(const QString &id)
{
    touchRow(id, {CommandStatusRole, CommandStatusLabelRole});
}

void SceneListModel::languageChanged()
{
    touchAllRows({CommandStatusRole, CommandStatusLabelRole});
}

QList<int> SceneListModel::changedRoles(const HASceneItem &a, const HASceneItem &b) const
{
    QList<int> roles;
    if (a.name != b.name)
        roles << Qt::DisplayRole << NameRole;
    if (a.iconSystemName != b.iconSystemName)
        roles << IconRole;
    if (a.isActive != b.isActive)
        roles << IsActiveRole;
    if (a.memberEntityIds != b.memberEntityIds)
        roles << MemberEntityIdsRole;
    if (a.lastActivated != b.lastActivated)
        roles << LastActivatedRole;
    roles << SceneRole;
    return roles;
}
