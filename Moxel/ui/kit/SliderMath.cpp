// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/SliderMath.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Only the limit in the direction of travel applies: 0.4 down by 1 gives 0, and 95 up by 10 gives
// 100.
double step(double percentage, int direction, double amount)
{
    const double value = SliderMath::readable(percentage);
    if (direction < 0)
        return std::max(value - amount, 0.0);
    if (direction > 0)
        return std::min(value + amount, 100.0);
    return value;
}

} // namespace

namespace SliderMath {

double readable(double percentage)
{
    return std::isfinite(percentage) ? percentage : 0.0;
}

double clamped(double percentage)
{
    // readable() must come first, since std::clamp would hand NaN back unchanged.
    return std::clamp(readable(percentage), 0.0, 100.0);
}

double computedWidth(double width)
{
    // The minimum of 1 also keeps the division in valueAt() away from zero.
    return std::isfinite(width) ? std::max(width, 1.0) : 1.0;
}

double fillExtent(double percentage, double width, double height)
{
    // With width 200 and height 22, 50 % gives 100, while 5 % would give 10 and so stays at 22.
    return std::max(readable(height), clamped(percentage) / 100.0 * computedWidth(width));
}

double fillWidth(double percentage, double width, double height)
{
    return clamped(percentage) > 1.0 ? fillExtent(percentage, width, height) : readable(height);
}

double roundedPercent(double percentage)
{
    // std::round rounds halves away from zero; + 0.0 turns -0 into 0.
    return std::round(readable(percentage)) + 0.0;
}

QString percentText(double percentage)
{
    return QString::number(roundedPercent(percentage), 'f', 0) + u'%';
}

bool sunIsDark(double percentage)
{
    return clamped(percentage) > 12.0;
}

double bubbleOffset(double percentage, double width, double height)
{
    // With width 200 and height 22, 0 % gives 22 - 17 = 5, 50 % gives 83, and 100 % stops at 200 -
    // 34 = 166. The outer max covers sliders narrower than 34.
    return std::max(0.0, std::min(fillExtent(percentage, width, height) - 17.0, computedWidth(width) - 34.0));
}

double valueAt(double x, double width)
{
    // A pointer dragged past either edge lands on exactly 0 or 100; x = 50 on width 200 gives 25.
    return std::clamp(readable(x) / computedWidth(width), 0.0, 1.0) * 100.0;
}

double keyStep(double percentage, int direction)
{
    return step(percentage, direction, 1.0);
}

double accessibilityStep(double percentage, int direction)
{
    return step(percentage, direction, 10.0);
}

} // namespace SliderMath
