// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/SvgPicture.h"

#include <QPainter>
#include <QSvgRenderer>

// Loads an SVG when the source changes and paints it stretched over the item's rectangle. The
// renderer exists only while a valid picture is loaded, so validity and painting both hang on that
// one pointer.
SvgPicture::SvgPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// Defined here because unique_ptr needs the complete QSvgRenderer to delete it, and the header
// only declares it.
SvgPicture::~SvgPicture() = default;

void SvgPicture::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    m_renderer.reset();
    QString path;
    // QSvgRenderer opens file paths, not addresses: "qrc:/a.svg" becomes ":/a.svg". Other schemes
    // leave the path empty.
    if (source.scheme() == u"qrc")
        path = u':' + source.path();
    else if (source.isLocalFile())
        path = source.toLocalFile();
    if (!path.isEmpty()) {
        auto renderer = std::make_unique<QSvgRenderer>(path);
        if (renderer->isValid())
            m_renderer = std::move(renderer);
    }
    // Sent after the renderer is settled, since `valid` shares this signal.
    Q_EMIT sourceChanged();
    update();
}

bool SvgPicture::isValid() const
{
    return m_renderer != nullptr;
}

void SvgPicture::paint(QPainter *painter)
{
    if (m_renderer)
        m_renderer->render(painter, QRectF(0, 0, width(), height()));
}
