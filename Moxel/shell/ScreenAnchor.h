// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

// Where on the screen the user asked for the popover: the tray icon's
// geometry when the tray tells it, else the point of the click; either may be
// unknown (a hot key, a Wayland tray).
struct ScreenAnchor {
    std::optional<QRect> iconGeometry;
    std::optional<QPoint> pointer;

    [[nodiscard]] bool isKnown() const { return iconGeometry || pointer; }
    friend bool operator==(const ScreenAnchor &, const ScreenAnchor &) = default;
};
