// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HARoom.h"

#include <QString>

// The rules of the devices block: what its body shows and its texts.
namespace DevicesSection {

enum class Body {
    Empty, // nothing listed and nothing loading
    Grid, // the device cards, even while a reload runs
    Loading, // nothing listed yet while the first load runs
};

[[nodiscard]] Body body(int listedCount, bool isLoading);

// "Lighting & Devices — " and the selected room's name; while searching the
// title still names the room, though the grid holds the results.
[[nodiscard]] QString title(const HARoom &selectedRoom);
// "1 item", "N items" / "N itens".
[[nodiscard]] QString countText(int listedCount);
[[nodiscard]] QString emptyText(bool searchVisible);
[[nodiscard]] QString loadingText();

} // namespace DevicesSection
