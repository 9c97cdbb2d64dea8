// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>

// The popover's fixed width and its height, which follows the screen it opens
// on: tall enough to scroll comfortably, never taller than the screen allows.
namespace PopoverSize {

inline constexpr double width = 430.0;
inline constexpr double minimumHeight = 320.0;
inline constexpr double maximumHeight = 680.0;
// Room left between the popover and the edges of the usable screen area.
inline constexpr double screenMargin = 70.0;

// The screen's available height (without panels and docks) minus the margin,
// kept between 320 and 680. Without a screen (a height that is absent, not a
// finite number, zero or less: what a missing screen reports) the popover
// takes the largest height. The one rule for the view and the window alike.
[[nodiscard]] double height(std::optional<double> availableScreenHeight);

} // namespace PopoverSize
