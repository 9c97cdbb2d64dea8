// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HARoom.h"
#include "store/models/KeyedListModel.h"

#include <functional>

// The room tabs: the favourites pseudo-room first, then the areas in the
// server's order, then "No room" while some device has none.
class RoomListModel final : public KeyedListModel<HARoom>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole, // in the current language for the pseudo-rooms
        IconRole,
        IsFavoritesRole,
        IsUnassignedRole,
        HasActiveDeviceRole, // a light, switch, fan, climate device or player of the room is on
        RoomRole, // the HARoom
    };
    Q_ENUM(Role)

    using ActivityProbe = std::function<bool(const HARoom &room)>;

    explicit RoomListModel(QObject *parent = nullptr);

    void setActivityProbe(ActivityProbe probe) { m_probe = std::move(probe); }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    using KeyedListModel::publish;
    // The devices changed: rooms whose activity flag flipped announce it.
    void refreshActivity();
    void languageChanged();

protected:
    [[nodiscard]] QList<int> changedRoles(const HARoom &before, const HARoom &after) const override;

private:
    ActivityProbe m_probe;
    QHash<QString, bool> m_reportedActivity; // what data() last answered, by room id
};
