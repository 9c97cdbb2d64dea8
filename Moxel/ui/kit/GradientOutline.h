// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The outline of a rounded rectangle stroked with a left-to-right gradient,
// which a Rectangle's border cannot draw. The stroke lies wholly inside the
// item: its centre line is the item's rectangle inset by half the line width,
// with corner radius `cornerRadius`. A card that wants its outline centred on
// its own edge places this item half a line width outside itself.
class GradientOutline : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY outlineChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY outlineChanged)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY outlineChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY outlineChanged)

public:
    explicit GradientOutline(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    [[nodiscard]] qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    [[nodiscard]] QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &color);
    [[nodiscard]] QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void outlineChanged();

private:
    qreal m_cornerRadius = 0;
    qreal m_lineWidth = 1;
    QColor m_startColor = Qt::transparent;
    QColor m_endColor = Qt::transparent;
};
