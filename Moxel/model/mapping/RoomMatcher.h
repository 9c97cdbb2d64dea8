// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HAEntityRooms.h"
#include "model/HARoom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace HAMapping {

// Places devices in rooms. Name matching looks for a room's word form as a
// whole-word run inside the entity's id or name; with hundreds of rooms, the
// rooms are indexed by their first word so each word of the entity is looked
// up once instead of every room being searched for.
class RoomMatcher
{
public:
    // The rooms name matching may choose from are the distinct real rooms
    // (no pseudo-rooms) among the map's rooms and the room list. The map is
    // held by reference and must outlive the matcher.
    RoomMatcher(const HAEntityRooms &entityToRoom, const QList<HARoom> &rooms);

    // The room from the entity map, else the script's room, else (climate
    // devices and scripts only) the one candidate whose words appear in the
    // id or name; else unassigned.
    [[nodiscard]] HARoom resolve(const QString &entityId, const QString &name,
                                 const std::optional<QString> &scriptRoomId) const;

private:
    struct Needle {
        qsizetype candidate;
        QStringList words; // the room id's or name's word form, split
    };

    [[nodiscard]] std::optional<HARoom> matchByName(const QString &entityId, const QString &name) const;

    const HAEntityRooms &m_entityToRoom;
    // The unassigned room, named once per mapping in the language of the moment.
    HARoom m_unassigned;
    std::vector<HARoom> m_candidates;
    QHash<QString, std::vector<Needle>> m_byFirstWord;
};

} // namespace HAMapping
