// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Numbers.h"

#include <cmath>

namespace {

// -2^63 and 2^63 are exact doubles; every double in [min, max) converts to
// qint64 without overflow.
constexpr double kInt64Min = -9223372036854775808.0;
constexpr double kInt64EndExclusive = 9223372036854775808.0;

std::optional<qint64> wholeToInteger(double whole)
{
    if (!std::isfinite(whole) || whole < kInt64Min || whole >= kInt64EndExclusive)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

} // namespace

namespace Numbers {

std::optional<qint64> roundedToInteger(double value)
{
    // std::round rounds halves away from zero.
    return wholeToInteger(std::round(value));
}

std::optional<qint64> truncatedToInteger(double value)
{
    return wholeToInteger(std::trunc(value));
}

} // namespace Numbers
