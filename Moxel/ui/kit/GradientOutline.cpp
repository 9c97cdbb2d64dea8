// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/GradientOutline.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// Paints an unfilled rounded rectangle whose line blends from the start colour at the left to the
// end colour at the right. A setter that accepts a new value emits outlineChanged, which the
// constructor ties to update(), so the item repaints.
GradientOutline::GradientOutline(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &GradientOutline::outlineChanged, this, [this] { update(); });
}

void GradientOutline::setCornerRadius(qreal radius)
{
    // NaN differs even from itself and would pass the comparison, so it is refused first.
    if (!std::isfinite(radius) || radius == m_cornerRadius)
        return;
    m_cornerRadius = std::max(radius, 0.0);
    Q_EMIT outlineChanged();
}

void GradientOutline::setLineWidth(qreal width)
{
    if (!std::isfinite(width) || width == m_lineWidth)
        return;
    // A negative width becomes 0, for which paint() draws nothing.
    m_lineWidth = std::max(width, 0.0);
    Q_EMIT outlineChanged();
}

void GradientOutline::setStartColor(const QColor &color)
{
    if (color == m_startColor)
        return;
    m_startColor = color;
    Q_EMIT outlineChanged();
}

void GradientOutline::setEndColor(const QColor &color)
{
    if (color == m_endColor)
        return;
    m_endColor = color;
    Q_EMIT outlineChanged();
}

void GradientOutline::paint(QPainter *painter)
{
    if (m_lineWidth <= 0)
        return;
    // The pen straddles its path, so an item 100 wide with a line of 4 gets a path 96 wide and the
    // stroke ends at the edges.
    const qreal half = m_lineWidth / 2;
    const QRectF outline = boundingRect().adjusted(half, half, -half, -half);
    if (outline.width() <= 0 || outline.height() <= 0)
        return;
    // At most half the shorter side: a path of 96 by 36 turns a radius of 30 into 18.
    const qreal radius = std::min(m_cornerRadius, std::min(outline.width(), outline.height()) / 2);
    QLinearGradient gradient(boundingRect().topLeft(), boundingRect().topRight());
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    QPen pen(QBrush(gradient), m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(outline, radius, radius);
}
