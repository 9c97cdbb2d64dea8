// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>

// A room: a Home Assistant area, or one of the two pseudo-rooms (favourites
// and devices without a room).
//
// Equality compares id AND name, so the same area renamed on the server is a
// different value. The pseudo-rooms' names are taken in the language of the
// moment they are created, so two copies of the favourites room made under
// different languages are not equal either. Anything that selects, groups,
// looks up or persists a room must therefore compare `id` (see sameRoom()),
// and show displayName(), which follows the current language.
struct HARoom {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString iconSystemName READ iconSystemName CONSTANT)

public:
    QString id{};
    QString name{};

    static inline const QString favoritesId = QStringLiteral("__favorites__");
    static inline const QString unassignedId = QStringLiteral("__unassigned__");

    // Fresh on every call, named in the current language.
    [[nodiscard]] static HARoom favorites();
    [[nodiscard]] static HARoom unassigned();

    // The built-in sample home's rooms, favourites first; built afresh on
    // every call (PlaceholderData.cpp).
    [[nodiscard]] static QList<HARoom> defaultRooms();

    [[nodiscard]] bool isFavorites() const { return id == favoritesId; }
    [[nodiscard]] bool isUnassigned() const { return id == unassignedId; }
    [[nodiscard]] bool isPseudoRoom() const { return isFavorites() || isUnassigned(); }

    // True when both values denote the same room, whatever their names.
    [[nodiscard]] bool sameRoom(const HARoom &other) const { return id == other.id; }

    // The name to show: the pseudo-rooms' names in the current language,
    // otherwise `name`.
    [[nodiscard]] QString displayName() const;
    // The symbol of the room's tab, chosen from keywords in its id and name.
    [[nodiscard]] QString iconSystemName() const;

    friend bool operator==(const HARoom &, const HARoom &) = default;
};

// Hashes id and name, matching operator==.
[[nodiscard]] size_t qHash(const HARoom &room, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(HARoom)
