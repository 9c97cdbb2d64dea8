// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/SymbolImageProvider.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/SymbolRenderer.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype slash = id.indexOf(u'/');
    const QString name = slash < 0 ? id : id.left(slash);
    // Without a colour in the address: the theme's text colour, which only the
    // GUI thread may read; an Image loading asynchronously gets black.
    QColor color = Qt::black;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        color = AppTheme::instance()->text();
    if (slash >= 0) {
        const QColor asked = QColor::fromString(u"#"_s + id.mid(slash + 1));
        if (asked.isValid())
            color = asked;
    }
    const int side = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 16;
    QImage image = SymbolRenderer::render(name, side, color);
    if (size)
        *size = image.size();
    return image;
}
