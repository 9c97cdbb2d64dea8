// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HARoom.h"

#include <QList>

// The room tabs around the areas: the favourites room always first, the
// "No room" room last and only while some device has no room, and each room
// id once (the first room of an id is kept).
namespace RoomListRule {

[[nodiscard]] QList<HARoom> withPseudoRooms(const QList<HARoom> &rooms, const QList<HADeviceItem> &devices);

} // namespace RoomListRule
