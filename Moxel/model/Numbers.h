// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <optional>

// Whole numbers from doubles, and limiting a value to a range, for figures the
// server sends that may be out of range or carry a fraction.
namespace Numbers {

// Absent when the value is not finite or the result would fall outside the
// signed 64-bit range (checked before converting: an out-of-range conversion
// is undefined behaviour). roundedToInteger rounds halves away from zero
// (12.5 -> 13, -12.5 -> -13); truncatedToInteger cuts toward zero
// (2700.9 -> 2700, -0.5 -> 0).
[[nodiscard]] std::optional<qint64> roundedToInteger(double value);
[[nodiscard]] std::optional<qint64> truncatedToInteger(double value);

// Limits value to the range between bound1 and bound2, whichever is smaller
// being the lower end. Unlike std::clamp (undefined when lower > upper) this
// tolerates inverted bounds, which a server can send (min_temp above
// max_temp). A NaN value comes back unchanged; callers that can receive one
// check std::isfinite first.
template <typename T> [[nodiscard]] constexpr T clamp(T value, T bound1, T bound2)
{
    const T lower = bound2 < bound1 ? bound2 : bound1;
    const T upper = bound2 < bound1 ? bound1 : bound2;
    if (value < lower)
        return lower;
    if (upper < value)
        return upper;
    return value;
}

} // namespace Numbers
