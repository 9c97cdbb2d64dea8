// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/RoomListRule.h"

#include <QSet>

#include <algorithm>

namespace RoomListRule {

QList<HARoom> withPseudoRooms(const QList<HARoom> &rooms, const QList<HADeviceItem> &devices)
{
    QList<HARoom> result;
    result.reserve(rooms.size() + 2);
    QSet<QString> ids;
    ids.reserve(rooms.size());
    bool hasFavorites = false;
    for (const HARoom &room : rooms) {
        // A repeated id (a broken areas list) would be two tabs that are
        // selected as one: the first room of an id is its only tab.
        if (room.isUnassigned() || ids.contains(room.id))
            continue;
        ids.insert(room.id);
        hasFavorites = hasFavorites || room.isFavorites();
        result.append(room);
    }
    if (!hasFavorites)
        result.prepend(HARoom::favorites());
    const bool someDeviceWithoutRoom = std::any_of(
        devices.cbegin(), devices.cend(), [](const HADeviceItem &device) { return device.room.isUnassigned(); });
    if (someDeviceWithoutRoom)
        result.append(HARoom::unassigned());
    return result;
}

} // namespace RoomListRule
