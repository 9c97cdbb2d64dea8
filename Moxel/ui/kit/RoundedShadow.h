// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A shadow or glow behind a rounded shape, without shader effects. Place it
// behind the shape it belongs to, over the shape's area widened by `margin`
// on every side:
//
//   RoundedShadow { anchors.fill: card; anchors.margins: -margin; z: -1
//                   cornerRadius: 13; blurRadius: 8; offsetY: 3; color: ... }
//
// The shape is the item's rectangle less `margin`; the shadow is that shape
// moved by the offset and blurred by `blurRadius` (a standard deviation).
class RoundedShadow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal margin READ margin NOTIFY shapeChanged)

public:
    explicit RoundedShadow(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    [[nodiscard]] qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);
    [[nodiscard]] qreal offsetX() const { return m_offsetX; }
    void setOffsetX(qreal offset);
    [[nodiscard]] qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal offset);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Room the shadow needs around the shape: the blur's reach plus the offset.
    [[nodiscard]] qreal margin() const;

    void paint(QPainter *painter) override;

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

Q_SIGNALS:
    void shapeChanged();

private:
    void changeShape(qreal &field, qreal value);

    qreal m_cornerRadius = 0;
    qreal m_blurRadius = 0;
    qreal m_offsetX = 0;
    qreal m_offsetY = 0;
    QColor m_color = QColor(0, 0, 0, 64);
};
