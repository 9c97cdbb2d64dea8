// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPalette>

// The two appearances the theme switches between. Qt 6.4 has no colour-scheme
// API and the desktop's palette may be either, so both are written out here:
// the window background and the primary foreground of each, and the Controls
// palette built from them.
namespace ThemePalettes {

struct Scheme {
    QColor windowBackground; // opaque
    QColor foreground; // text and symbols; translucent fills use it at a low opacity
};

[[nodiscard]] const Scheme &dark();
[[nodiscard]] const Scheme &light();

// The palette the Controls "Basic" style draws with in that appearance.
[[nodiscard]] QPalette controlsPalette(bool dark);

} // namespace ThemePalettes
