// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/RoundedShadow.h"

#include "ui/kit/ShadowImage.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

RoundedShadow::RoundedShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &RoundedShadow::shapeChanged, this, [this] {
        if (flags() & ItemHasContents)
            update();
    });
}

void RoundedShadow::itemChange(ItemChange change, const ItemChangeData &value)
{
    // A painted item holds an image of its whole size from its first frame
    // on, shown or not: a shadow only draws (and so only takes that memory)
    // once it is visible. Dialogs, toasts and the sliders of lights that are
    // off keep theirs hidden most of the time.
    if (change == ItemVisibleHasChanged) {
        setFlag(ItemHasContents, value.boolValue);
        if (value.boolValue)
            update();
    }
    QQuickPaintedItem::itemChange(change, value);
}

void RoundedShadow::changeShape(qreal &field, qreal value)
{
    if (!std::isfinite(value) || field == value)
        return;
    field = value;
    Q_EMIT shapeChanged();
}

void RoundedShadow::setCornerRadius(qreal radius)
{
    changeShape(m_cornerRadius, std::max(radius, 0.0));
}

void RoundedShadow::setBlurRadius(qreal radius)
{
    changeShape(m_blurRadius, std::max(radius, 0.0));
}

void RoundedShadow::setOffsetX(qreal offset)
{
    changeShape(m_offsetX, offset);
}

void RoundedShadow::setOffsetY(qreal offset)
{
    changeShape(m_offsetY, offset);
}

void RoundedShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT shapeChanged();
}

qreal RoundedShadow::margin() const
{
    return ShadowImage::reach(m_blurRadius) + std::max(std::abs(m_offsetX), std::abs(m_offsetY));
}

void RoundedShadow::paint(QPainter *painter)
{
    if (m_color.alpha() == 0)
        return;
    const qreal outer = margin();
    const QSizeF shape(width() - 2 * outer, height() - 2 * outer);
    if (shape.width() <= 0 || shape.height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage image = ShadowImage::render(shape, m_cornerRadius, m_blurRadius, m_color, ratio);
    const qreal reach = ShadowImage::reach(m_blurRadius);
    painter->drawImage(QPointF(outer - reach + m_offsetX, outer - reach + m_offsetY), image);
}
