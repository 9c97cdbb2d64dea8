// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/screenshots/PopoverScreenshotFrame.h"

#include "ui/kit/ShadowImage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace PopoverScreenshotFrame {

namespace {

// Composes the framed picture in layers from back to front: gradient, shadow, rounded card,
// border. around works in logical pixels and leaves the scaling to the device pixel ratio set on
// each image, so the sizes in the header hold at any ratio. roundedCard prepares the popover's
// picture separately, because its way of cutting corners depends on an otherwise transparent
// image.
QColor rgb(double red, double green, double blue, double opacity = 1)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

// The content with its corners cut round (anti-aliased: the shape is drawn
// first, the content only where the shape is), over the card's colour.
QImage roundedCard(const QImage &content, QSizeF size)
{
    QImage card(content.size(), QImage::Format_ARGB32_Premultiplied);
    card.setDevicePixelRatio(content.devicePixelRatio());
    // A new QImage holds undefined pixels, and the composition below relies on alpha 0 outside the
    // shape.
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cardBackground());
    painter.drawRoundedRect(QRectF(QPointF(), size), cornerRadius, cornerRadius);
    // SourceAtop keeps the alpha already in the image: nothing appears outside the rounded shape,
    // the smooth edge stays smooth, and the card's colour shows through where the content is
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.drawImage(QPointF(), content);
    return card;
}

} // namespace

QColor gradientStart()
{
    return rgb(0.08, 0.09, 0.14);
}

QColor gradientMiddle()
{
    return rgb(0.14, 0.10, 0.20);
}

QColor gradientEnd()
{
    return rgb(0.06, 0.07, 0.10);
}

QColor cardBackground()
{
    return rgb(0.11, 0.11, 0.13);
}

QImage around(const QImage &content)
{
    const qreal ratio = content.devicePixelRatio();
    const QSizeF size = content.deviceIndependentSize();
    const QSizeF whole = size + QSizeF(2 * margin, 2 * margin);

    // Content of 300 by 400 logical pixels gives 356 by 456 with both margins of 28, or 712 by 912
    // real pixels at ratio 2. The image needs no clearing, since the backdrop covers it.
    QImage frame((whole * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    QLinearGradient backdrop(QPointF(0, 0), QPointF(whole.width(), whole.height()));
    backdrop.setColorAt(0, gradientStart());
    backdrop.setColorAt(0.5, gradientMiddle());
    backdrop.setColorAt(1, gradientEnd());
    painter.fillRect(QRectF(QPointF(), whole), backdrop);

    // The shadow's spread is about twice its standard deviation.
    const double blur = shadowRadius / 2;
    const double reach = ShadowImage::reach(blur);
    const QImage shadow = ShadowImage::render(size, cornerRadius, blur, rgb(0, 0, 0, shadowOpacity), ratio);
    // The shadow picture extends past the card by reach on each side, so it starts that much
    // further up and left; the offset then moves it 16 down.
    painter.drawImage(QPointF(margin - reach, margin - reach + shadowOffsetY), shadow);

    const QRectF card(QPointF(margin, margin), size);
    painter.drawImage(card.topLeft(), roundedCard(content, size));

    QPen border(rgb(1, 1, 1, borderOpacity), borderWidth);
    border.setCapStyle(Qt::FlatCap);
    border.setJoinStyle(Qt::MiterJoin);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // The line is centred on the card's edge, half a logical pixel inside and half outside, so it
    // is drawn last or the card would cover its inner half.
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
    return frame;
}

} // namespace PopoverScreenshotFrame
