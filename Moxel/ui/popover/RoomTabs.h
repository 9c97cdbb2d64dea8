// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HARoom.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of the room tabs: the grid's column count, which tab is selected,
// and the room power menu's texts. Rooms are always compared by id: two areas
// may share a name, and the pseudo-rooms' names change with the language.
namespace RoomTabs {

inline constexpr double minimumColumnWidth = 112.0;
inline constexpr double columnSpacing = 8.0;

// As many equal columns of at least 112 points, 8 apart, as fit the width;
// never fewer than one.
[[nodiscard]] int columnCount(double availableWidth);

// A home may have a hundred rooms: the tabs are built a batch at a time, as
// far as the list has been shown and a little beyond, and the rows not
// built yet keep their place at the tabs' least height. The look-ahead
// covers what a fast flick scrolls between two frames.
inline constexpr double tabMinimumHeight = 44.0;
inline constexpr int tabBatch = 24;
inline constexpr double tabLookAhead = 240.0;

// The height kept for the rows of the `roomCount - builtCount` tabs not
// built yet, laid out in `columns` after the built ones; 0 once all are.
[[nodiscard]] double unbuiltRowsHeight(int roomCount, int builtCount, int columns);

// Whether another batch is wanted: tabs remain to be built and the built
// ones end (at `builtBottom`) less than a look-ahead below `shownBottom`,
// how far down the list shows the grid.
[[nodiscard]] bool wantsMoreTabs(int roomCount, int builtCount, double builtBottom, double shownBottom);

[[nodiscard]] bool isSelected(const HARoom &room, const HARoom &selectedRoom);

// The position of the selected room in the list, by id.
[[nodiscard]] std::optional<int> selectedIndex(const QList<HARoom> &rooms, const HARoom &selectedRoom);

[[nodiscard]] QString title();
// The menu's items and its accessibility label, naming the selected room in
// the current language.
[[nodiscard]] QString turnOnTitle(const HARoom &selectedRoom);
[[nodiscard]] QString turnOffTitle(const HARoom &selectedRoom);
[[nodiscard]] QString menuAccessibilityLabel(const HARoom &selectedRoom);

} // namespace RoomTabs
