// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The small downward arrow under a hover bubble, filled with `color`.
class PopoverArrowTriangle : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit PopoverArrowTriangle(QQuickItem *parent = nullptr);

    // Top-left corner, top-right corner, middle of the bottom edge: the flat
    // side joins the bubble above it.
    [[nodiscard]] static QPainterPath path(const QRectF &rect);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();

private:
    QColor m_color = Qt::black;
};
