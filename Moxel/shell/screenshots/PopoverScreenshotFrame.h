// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>

// The popover as a picture shows it: a rounded, bordered card with a soft
// shadow, floating over a dark purple-blue gradient with a margin on every
// side, the way a floating window sits on a desktop. Drawn around a picture
// already taken of the popover, at that picture's device pixel ratio.
namespace PopoverScreenshotFrame {

// Sizes in logical pixels.
inline constexpr double margin = 28;
inline constexpr double cornerRadius = 18;
inline constexpr double shadowRadius = 28; // how far the shadow spreads
inline constexpr double shadowOffsetY = 16;
inline constexpr double shadowOpacity = 0.65;
inline constexpr double borderWidth = 1;
inline constexpr double borderOpacity = 0.16;

// The backdrop, from the top-left corner to the bottom-right one.
[[nodiscard]] QColor gradientStart();
[[nodiscard]] QColor gradientMiddle();
[[nodiscard]] QColor gradientEnd();
// What shows through where the popover draws nothing.
[[nodiscard]] QColor cardBackground();

// `content` framed: margin + content + margin wide and high, at the content's
// device pixel ratio.
[[nodiscard]] QImage around(const QImage &content);

} // namespace PopoverScreenshotFrame
