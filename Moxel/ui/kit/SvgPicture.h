// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

// A picture drawn from an SVG file (a qrc: or file: address), scaled to the
// item's size. Unlike Image, it keeps nothing in Qt's process-wide picture
// cache: the picture lives and goes with the item. A file that is missing or
// is not SVG draws nothing.
class SvgPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY sourceChanged)

public:
    explicit SvgPicture(QQuickItem *parent = nullptr);
    ~SvgPicture() override;

    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    [[nodiscard]] bool isValid() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();

private:
    QUrl m_source;
    std::unique_ptr<QSvgRenderer> m_renderer;
};
