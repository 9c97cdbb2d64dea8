// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/commands/CommandCoordinator.h"

struct HADeviceItem;

// When a device state reported by the server confirms a command that the
// server accepted. The store asks it for the entity's current command while
// that command awaits confirmation; which command that is, and what follows a
// confirmation, are the store's.
//
// Payload values are compared only when they have the type the store sends:
// "brightness_pct" and "color_temp_kelvin" integers, "rgb_color" a list of
// integers, "temperature" a real number, modes and effects texts. A value of
// another type is left out of the comparison ("temperature" then counts as
// absent), and so are keys not named here, such as "entity_id".
namespace CommandConfirmation {

// Never while the device is unavailable or in a transitional state
// ("locking", "unlocking", "opening", "closing"). Otherwise by service:
// - "turn_off", "lock", "close_cover": the device is off.
// - "set_temperature": the target equals the sent temperature within
//   ClimateTargetTemperature::tolerance; both absent count as equal.
// - "set_hvac_mode", "set_fan_mode": the mode equals the sent text; both
//   absent count as equal.
// - any other: the device is on, and brightness is within 1 %, the RGB colour
//   equal (a list that is not three long never matches), the colour
//   temperature within 50 K (absent reads as 0) and the effect equal, for
//   each of them that the payload carries.
[[nodiscard]] bool confirms(const CommandCoordinator::Command &command, const HADeviceItem &reported);

} // namespace CommandConfirmation
