// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/DisplayColor.h"
#include "model/RGBColor.h"

#include <QColor>

// The model's colours as the screens draw them.
namespace DetailColors {

[[nodiscard]] inline QColor qColor(const DisplayColor &color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.opacity));
}

[[nodiscard]] inline QColor qColor(const RGBColor &color)
{
    return QColor::fromRgb(int(color.red()), int(color.green()), int(color.blue()));
}

} // namespace DetailColors
