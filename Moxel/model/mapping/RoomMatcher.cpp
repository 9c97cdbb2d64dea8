// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/RoomMatcher.h"

#include "model/TextFolding.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace HAMapping {

namespace {

// The distinct real rooms among the map's rooms and the room list.
QList<HARoom> roomCandidates(const HAEntityRooms &entityToRoom, const QList<HARoom> &rooms)
{
    QList<HARoom> candidates;
    QSet<HARoom> seen;
    const auto add = [&](const HARoom &room) {
        if (room.isPseudoRoom() || seen.contains(room))
            return;
        seen.insert(room);
        candidates.append(room);
    };
    for (const HARoom &room : entityToRoom.rooms())
        add(room);
    for (const HARoom &room : rooms)
        add(room);
    return candidates;
}

QStringList wordsOf(const QString &text)
{
    return TextFolding::words(text).split(u' ', Qt::SkipEmptyParts);
}

bool occursAt(const QStringList &haystack, qsizetype start, const QStringList &needle)
{
    if (start + needle.size() > haystack.size())
        return false;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (haystack[start + i] != needle[i])
            return false;
    }
    return true;
}

} // namespace

RoomMatcher::RoomMatcher(const HAEntityRooms &entityToRoom, const QList<HARoom> &rooms)
    : m_entityToRoom(entityToRoom), m_unassigned(HARoom::unassigned())
{
    const QList<HARoom> candidates = roomCandidates(entityToRoom, rooms);
    m_candidates.reserve(std::size_t(candidates.size()));
    for (const HARoom &room : candidates) {
        const auto index = qsizetype(m_candidates.size());
        m_candidates.push_back(room);
        for (const QString &text : {room.id, room.name}) {
            const QStringList words = wordsOf(text);
            if (!words.isEmpty())
                m_byFirstWord[words.front()].push_back({index, words});
        }
    }
}

HARoom RoomMatcher::resolve(const QString &entityId, const QString &name,
                            const std::optional<QString> &scriptRoomId) const
{
    if (const HARoom *room = m_entityToRoom.find(entityId))
        return *room;
    if (scriptRoomId) {
        for (const HARoom &candidate : m_candidates) {
            if (candidate.id == *scriptRoomId)
                return candidate;
        }
    }
    if (!entityId.startsWith("climate."_L1) && !entityId.startsWith("script."_L1))
        return m_unassigned;
    return matchByName(entityId, name).value_or(m_unassigned);
}

// The one candidate found in the id or the name; nothing when none or more
// than one is.
std::optional<HARoom> RoomMatcher::matchByName(const QString &entityId, const QString &name) const
{
    qsizetype match = -1;
    for (const QString &text : {entityId, name}) {
        const QStringList words = wordsOf(text);
        for (qsizetype start = 0; start < words.size(); ++start) {
            const auto it = m_byFirstWord.constFind(words[start]);
            if (it == m_byFirstWord.cend())
                continue;
            for (const Needle &needle : it.value()) {
                if (needle.candidate == match || !occursAt(words, start, needle.words))
                    continue;
                if (match >= 0)
                    return std::nullopt; // a second room matches
                match = needle.candidate;
            }
        }
    }
    return match >= 0 ? std::optional(m_candidates[std::size_t(match)]) : std::nullopt;
}

} // namespace HAMapping
