// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HARoom.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>
#include <vector>

// The room of every entity the areas list places, kept for as long as the
// areas hold: entities that appear later are placed from it too. An
// installation lists thousands of entities under a few dozen areas, so the
// map holds each room once, the ids one after another in a single block, and
// per entity only where its id starts, the id's hash and its room's index.
// Copies share everything.
class HAEntityRooms
{
public:
    // Gathers the pairs; an entity given twice belongs to the last room given
    // for it. Rooms are told apart by id: the first room given with an id
    // stands for every later one with that id (a broken areas list may
    // repeat an id under another name), so an id is never two rooms.
    class Builder
    {
    public:
        void add(const QString &entityId, const HARoom &room);
        [[nodiscard]] HAEntityRooms finish();

    private:
        struct Pending {
            QString entityId;
            quint32 hash;
            quint32 room;
        };
        std::vector<Pending> m_pending;
        QList<HARoom> m_rooms;
    };

    HAEntityRooms() = default;
    HAEntityRooms(std::initializer_list<std::pair<QString, HARoom>> pairs);

    // The entity's room, null when the areas do not place it.
    [[nodiscard]] const HARoom *find(QStringView entityId) const;
    [[nodiscard]] HARoom value(QStringView entityId, const HARoom &fallback = {}) const;
    [[nodiscard]] bool contains(QStringView entityId) const { return find(entityId) != nullptr; }
    [[nodiscard]] qsizetype size() const { return m_entries.size() + m_malformedIds.size(); }
    [[nodiscard]] bool isEmpty() const { return size() == 0; }
    // The rooms that hold an entity, each id once, in the order first given.
    [[nodiscard]] const QList<HARoom> &rooms() const { return m_rooms; }
    // Every entity with its room, in no particular order.
    [[nodiscard]] QList<std::pair<QString, HARoom>> pairs() const;

private:
    struct Entry {
        quint32 hash;
        quint32 offset; // into m_ids; the id ends where the next entry's starts
        quint32 room; // into m_rooms
    };

    [[nodiscard]] QUtf8StringView idAt(qsizetype index) const;

    QByteArray m_ids; // the entity ids in UTF-8, in the entries' order
    QList<Entry> m_entries; // by hash
    // Ids UTF-8 cannot hold (a lone surrogate, from a malformed reply), with
    // their rooms' indexes; almost always empty.
    QList<std::pair<QString, quint32>> m_malformedIds;
    QList<HARoom> m_rooms;
};
