// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/commands/ClimateTargetTemperature.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int maxDecimalPlaces = 6;

// Rounds to `places` decimals; the nearest double to the decimal text, so
// 101 * 0.1 comes out as 10.1.
double toDecimalPlaces(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

} // namespace

namespace ClimateTargetTemperature {

int decimalPlaces(double step)
{
    if (!std::isfinite(step))
        return 0;
    for (int places = 0; places < maxDecimalPlaces; ++places) {
        const double scaled = std::abs(step) * std::pow(10.0, places);
        if (std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, scaled))
            return places;
    }
    return maxDecimalPlaces;
}

double roundedToStep(double value, double step)
{
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(value))
        return value;
    // 0.35 / 0.1 is 3.4999999999999996 in binary; settle the quotient first so
    // a value half-way between two steps goes up, as it reads.
    const double steps = std::round(toDecimalPlaces(value / step, 9));
    return toDecimalPlaces(steps * step, decimalPlaces(step));
}

double computed(double value, double step, double minimum, double maximum)
{
    double result = roundedToStep(value, step);
    if (result < minimum)
        result = minimum;
    if (result > maximum)
        result = maximum;
    return result;
}

bool matches(double sent, double reported)
{
    return std::abs(sent - reported) <= tolerance;
}

} // namespace ClimateTargetTemperature
