// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Draws one symbol of the table as a picture, for places that take images
// rather than text: menu items, the tray icon.
namespace SymbolRenderer {

// A square image `size` logical pixels wide at `devicePixelRatio`, the glyph
// centred in `color` on transparency. Unknown names draw the fallback glyph.
[[nodiscard]] QImage render(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0);

} // namespace SymbolRenderer
