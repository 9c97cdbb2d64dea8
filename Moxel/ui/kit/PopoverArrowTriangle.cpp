// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/PopoverArrowTriangle.h"

#include <QPainter>

PopoverArrowTriangle::PopoverArrowTriangle(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QPainterPath PopoverArrowTriangle::path(const QRectF &rect)
{
    QPainterPath triangle;
    triangle.moveTo(rect.topLeft());
    triangle.lineTo(rect.topRight());
    triangle.lineTo(QPointF(rect.center().x(), rect.bottom()));
    triangle.closeSubpath();
    return triangle;
}

void PopoverArrowTriangle::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void PopoverArrowTriangle::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path(boundingRect()), m_color);
}
