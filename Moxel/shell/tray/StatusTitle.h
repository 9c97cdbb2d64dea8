// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/MenuBarDisplayMode.h"
#include "shell/TrayFigures.h"

#include <QString>

#include <optional>

// The text beside the tray icon: one live figure chosen by the display mode.
// Pure functions of their arguments; digits are written the same in every
// locale (full stop as decimal separator, no grouping).
namespace StatusTitle {

// Empty, or the figure led by one space that separates it from the icon:
// " 3", " 1250W", " -120W", " —W", " 21.5°C", " —°C", " 3 • 1250W".
[[nodiscard]] QString title(MenuBarDisplayMode mode, const TrayFigures &figures);

// A reading in watts truncated toward zero and written in decimal ("1499",
// "-120"); absent for a reading that is not finite or whose whole-watt value
// does not fit a signed 64-bit integer, which the title then treats as no
// reading at all.
[[nodiscard]] std::optional<QString> wholeWattFigure(double watts);

// A temperature with one decimal, rounded ("21.5", "-3.0"); absent when not
// finite. A value that rounds to zero is written "0.0", never "-0.0".
[[nodiscard]] std::optional<QString> temperatureFigure(double celsius);

} // namespace StatusTitle
