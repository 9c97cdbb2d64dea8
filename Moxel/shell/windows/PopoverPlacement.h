// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the popover window opens and how large it is. Pure geometry in
// logical pixels, so every rule is tested as a table.
namespace PopoverPlacement {

// Gap between the anchor and the window, and between the window and the
// screen edge when it opens in the corner.
inline constexpr int gap = 6;

// The popover view's own size rule (430 wide; the usable height minus 70,
// kept between 320 and 680) for the screen's usable area.
[[nodiscard]] QSize size(const QRect &availableGeometry);

// Top-left corner of a window of `size`: centred under the tray icon when its
// geometry is known (above it when the icon sits in the lower half of the
// screen), else at the pointer the same way, else in the top-right corner;
// always clamped into `availableGeometry` (its top-left corner wins when the
// window is larger than the screen).
[[nodiscard]] QPoint topLeft(const QSize &size, const std::optional<QRect> &iconGeometry,
                             const std::optional<QPoint> &pointer, const QRect &availableGeometry);

} // namespace PopoverPlacement
