// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A colour as the screens draw it: sRGB components and opacity, each 0...1.
// The model stays free of QtGui, so it describes colours with this plain value
// and the UI turns it into a QColor.
struct DisplayColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double opacity = 1.0;

    friend constexpr bool operator==(const DisplayColor &, const DisplayColor &) = default;
};
