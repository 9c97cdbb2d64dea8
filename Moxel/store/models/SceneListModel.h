// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HASceneItem.h"
#include "store/models/KeyedListModel.h"
#include "store/state/DeviceCommandStatus.h"

#include <functional>

// The scene pills, at most one of them active.
class SceneListModel final : public KeyedListModel<HASceneItem>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        IconRole,
        IsActiveRole,
        MemberEntityIdsRole,
        LastActivatedRole, // QDateTime (UTC), undefined when never
        CommandStatusRole, // DeviceCommandStatus, undefined when idle
        CommandStatusLabelRole,
        SceneRole, // the HASceneItem
    };
    Q_ENUM(Role)

    using StatusLookup = std::function<const DeviceCommandStatus *(const QString &id)>;

    explicit SceneListModel(QObject *parent = nullptr);

    void setStatusLookup(StatusLookup lookup) { m_statusLookup = std::move(lookup); }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    using KeyedListModel::appendItems;
    using KeyedListModel::publish;
    using KeyedListModel::removeId;
    void commandStatusChanged(const QString &id);
    void languageChanged();

protected:
    [[nodiscard]] QList<int> changedRoles(const HASceneItem &before, const HASceneItem &after) const override;

private:
    StatusLookup m_statusLookup;
};
