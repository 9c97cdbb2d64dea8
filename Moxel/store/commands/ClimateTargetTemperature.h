// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The target temperature a climate command sends, and how a reported target
// is compared with it. Multiplying a step such as 0.1 back out leaves binary
// noise (10.100000000000001), which the server never reports back; the value
// is therefore cut to the step's decimal places, and the comparison allows a
// difference far below any step a thermostat offers.
namespace ClimateTargetTemperature {

// Reported targets within this distance of the sent one confirm it.
inline constexpr double tolerance = 0.001;

// Decimal places of a step: 1 -> 0, 0.5 -> 1, 0.25 -> 2; at most 6.
[[nodiscard]] int decimalPlaces(double step);

// `value` moved to the nearest multiple of `step` (halves away from zero) and
// written with the step's decimal places. A step that is not a positive
// finite number leaves the value as it is.
[[nodiscard]] double roundedToStep(double value, double step);

// The value the store sends and shows: rounded to the step, then raised to
// `minimum` and lowered to `maximum` (so `maximum` wins in an inverted range).
// Example: step 0.5, range 16...30: 21.3 -> 21.5, 21.2 -> 21.0, 35 -> 30.
[[nodiscard]] double computed(double value, double step, double minimum, double maximum);

// Whether a reported target equals the one that was sent.
[[nodiscard]] bool matches(double sent, double reported);

} // namespace ClimateTargetTemperature
