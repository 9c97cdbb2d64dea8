// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/SymbolRenderer.h"

#include "ui/kit/KitFonts.h"
#include "ui/kit/SymbolTable.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace SymbolRenderer {

QImage render(const QString &name, int size, const QColor &color, qreal devicePixelRatio)
{
    // A font's pixel size must be above 0, and the upper limit bounds the image's memory.
    const int logical = std::clamp(size, 1, 1024);
    const qreal ratio = std::isfinite(devicePixelRatio) ? std::clamp(devicePixelRatio, 1.0, 8.0) : 1.0;
    // Rounded up so no part is cut off: 17 at ratio 1.5 is 25.5, so 26 pixels.
    const int pixels = int(std::ceil(logical * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that the font size and rectangle below stay in logical
    // pixels.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, and the glyph covers only some of them.
    image.fill(Qt::transparent);

    QFont font(KitFonts::symbolFamily());
    font.setPixelSize(logical);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, logical, logical), Qt::AlignCenter, SymbolTable::glyph(name));
    return image;
}

} // namespace SymbolRenderer
