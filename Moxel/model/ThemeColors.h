// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/DisplayColor.h"

// The theme colours that the model itself uses, for the accent of a device's
// icon and status line. The UI kit's theme exposes these same values to QML
// alongside its other colours.
namespace ThemeColors {

// Switches and fans that are on.
inline constexpr DisplayColor amberAccent{0.96, 0.70, 0.27, 1.0};
// Climate devices that are on.
inline constexpr DisplayColor cyanClimate{0.20, 0.68, 0.90, 1.0};
// Every other domain that is on (scene, script, cover, media player, sensors).
inline constexpr DisplayColor greenOnline{0.19, 0.82, 0.35, 1.0};
// Locks that are unlocked.
inline constexpr DisplayColor dangerRed{1.00, 0.42, 0.38, 1.0};
// Any device that is off.
inline constexpr DisplayColor offWhite{1.0, 1.0, 1.0, 0.35};

} // namespace ThemeColors
