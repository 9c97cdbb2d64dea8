// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/TrayIconRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace {

// Draws the tray icons from their SVG resources in the forms the two back ends need. icon()
// renders and recolours one shape; statusNotifierPixmaps() converts the results to the byte layout
// of the bus protocol and caches them, and badged() paints the figure over the icon for trays that
// cannot show text. iconThemePath() serves hosts that load the icon by name instead.
constexpr QRgb badgeFill = 0xfff5a623; // amber
constexpr QRgb badgeText = 0xff1b1b1b;

QString resourcePath(StatusItemAppearance::Icon icon)
{
    return u":/moxel/icons/"_s + StatusItemAppearance::iconName(icon) + u".svg"_s;
}

SniIconPixmap toStatusNotifierPixmap(const QImage &image)
{
    // Undoes the premultiplied alpha that icon() paints in; the protocol expects plain ARGB.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    SniIconPixmap pixmap{argb.width(), argb.height(), {}};
    // Four bytes a pixel: a 22 by 22 image takes 1936. The cast makes the product a qsizetype
    // rather than an int.
    pixmap.argb.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto *out = reinterpret_cast<uchar *>(pixmap.argb.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        // Network byte order on any machine: pixel 0xfff5a623 is written as ff, f5, a6, 23.
        for (int x = 0; x < argb.width(); ++x, out += 4)
            qToBigEndian(line[x], out);
    }
    return pixmap;
}

} // namespace

namespace TrayIconRenderer {

QImage icon(StatusItemAppearance::Icon icon, int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the recolouring below depends on the alpha
    // being zero outside the shape.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(icon));
    // An SVG that does not load yields a fully transparent image of the requested size.
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    // Symbolic icons are one shape: recolour every pixel, keep its coverage.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

SniIconPixmapList statusNotifierPixmaps(StatusItemAppearance::Icon icon)
{
    // The icon alone is the key, as the sizes are fixed and the colour is the default. There is no
    // lock, so calls must stay on one thread.
    static QHash<int, SniIconPixmapList> cache;
    const int key = int(icon);
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    SniIconPixmapList pixmaps;
    // The parameter hides the function of the same name, hence the qualified call.
    for (int size : {16, 22, 32, 48})
        pixmaps.append(toStatusNotifierPixmap(TrayIconRenderer::icon(icon, size)));
    cache.insert(key, pixmaps);
    return pixmaps;
}

QImage badged(StatusItemAppearance::Icon iconKind, const QString &title, int size)
{
    QImage image = icon(iconKind, size);
    const QString figure = title.trimmed();
    if (figure.isEmpty())
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The pill covers the lower part of the icon; the text shrinks until it
    // fits the icon's width.
    QFont font;
    font.setBold(true);
    const qreal pillHeight = size * 0.5;
    // At size 22 the pill is 11 high and the text starts at 8 pixels; 6 is the floor at small
    // sizes.
    font.setPixelSize(qMax(6, int(pillHeight * 0.8)));
    const qreal maxTextWidth = size - size * 0.1;
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(figure) > maxTextWidth)
        font.setPixelSize(font.pixelSize() - 1);
    const qreal textWidth = qMin(maxTextWidth, QFontMetricsF(font).horizontalAdvance(figure));
    // At size 22 a text 10 wide gets a pill of 13.08, while the widest text, 19.8, would need
    // 22.88 and is held to 22.
    const qreal pillWidth = qMin<qreal>(size, textWidth + size * 0.14);

    // Anchored to the bottom right corner, so a longer figure grows to the left.
    const QRectF pill(size - pillWidth, size - pillHeight, pillWidth, pillHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(badgeFill));
    painter.drawRoundedRect(pill, pillHeight / 2.5, pillHeight / 2.5);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(badgeText));
    // A figure still too wide at 6 pixels is cut with an ellipsis.
    painter.drawText(pill, Qt::AlignCenter, QFontMetricsF(font).elidedText(figure, Qt::ElideRight, maxTextWidth));
    return image;
}

QString iconThemePath()
{
    const QString installed = QCoreApplication::applicationDirPath() + u"/../share/icons"_s;
    // One icon stands for the whole set; if it is not installed beside the program, the directory
    // compiled in is used.
    if (QFileInfo::exists(installed + u"/hicolor/scalable/status/moxel-connected-symbolic.svg"_s))
        return QDir::cleanPath(installed);
    return QStringLiteral(MOXEL_SOURCE_ICON_DIR);
}

} // namespace TrayIconRenderer
