// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/tray/DBusTrayTypes.h"
#include "shell/tray/StatusItemAppearance.h"

#include <QColor>
#include <QImage>
#include <QString>

// Draws the tray icons from the symbolic SVGs built into the program, for
// hosts that take pixels rather than an icon name, and for the system-tray
// fallback, which has no text beside the icon and so carries the figure as a
// badge painted onto it.
namespace TrayIconRenderer {

// Light grey: readable on dark and on light panels alike.
inline constexpr QRgb defaultColour = 0xffdcdcdc;

// The icon at `size` x `size`, premultiplied ARGB32, every opaque pixel in
// `colour`. An unknown icon gives a transparent image.
[[nodiscard]] QImage icon(StatusItemAppearance::Icon icon, int size, QColor colour = QColor::fromRgba(defaultColour));

// The icon at the sizes hosts ask for most (16, 22, 32, 48), as the
// StatusNotifierItem sends them: ARGB32, network byte order.
[[nodiscard]] SniIconPixmapList statusNotifierPixmaps(StatusItemAppearance::Icon icon);

// The icon with `title` (the tray title, leading space or not) in a pill
// across its lower part; the plain icon when the title is empty.
[[nodiscard]] QImage badged(StatusItemAppearance::Icon icon, const QString &title, int size = 64);

// The folder holding "hicolor/scalable/status/<icon name>.svg": the installed
// share/icons beside the program, else the source tree's data/icons. Hosts
// that look icons up by name search it.
[[nodiscard]] QString iconThemePath();

} // namespace TrayIconRenderer
