// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QQuickImageProvider>

// Symbols as images for QML places that take an image source, such as menu
// items: "image://moxelsymbol/<name>" in the theme's text colour, or
// "image://moxelsymbol/<name>/<colour>" with a colour in #AARRGGBB or #RRGGBB
// form, the '#' left out. The requested size is the symbol's size (16 when
// none is asked for).
class SymbolImageProvider : public QQuickImageProvider
{
public:
    static constexpr auto providerId = "moxelsymbol";

    SymbolImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
