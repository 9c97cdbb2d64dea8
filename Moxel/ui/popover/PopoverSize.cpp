// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/PopoverSize.h"

#include <algorithm>
#include <cmath>

namespace PopoverSize {

// Turns the screen's available height into the popover's height: 600 gives 530, 350 is raised to
// 320 and 900 is cut to 680.
double height(std::optional<double> availableScreenHeight)
{
    // NaN needs its own test, since it fails every comparison and would pass through the clamp
    // unchanged.
    if (!availableScreenHeight || !std::isfinite(*availableScreenHeight) || *availableScreenHeight <= 0)
        return maximumHeight;
    return std::clamp(*availableScreenHeight - screenMargin, minimumHeight, maximumHeight);
}

} // namespace PopoverSize
