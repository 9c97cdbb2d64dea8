// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/windows/PopoverPlacement.h"

#include "ui/popover/PopoverSize.h"

#include <algorithm>

namespace {

// Keeps [start, start + length) inside [low, high]; the low edge wins when
// the span does not fit.
int clampSpan(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length + 1));
}

// Below an anchor in the upper half of the screen, above one in the lower.
QPoint hangFrom(const QRect &anchor, const QSize &size, const QRect &screen)
{
    const int x = anchor.center().x() - size.width() / 2;
    const bool upperHalf = anchor.center().y() < screen.center().y();
    const int y =
        upperHalf ? anchor.bottom() + 1 + PopoverPlacement::gap : anchor.top() - size.height() - PopoverPlacement::gap;
    return {x, y};
}

} // namespace

namespace PopoverPlacement {

QSize size(const QRect &availableGeometry)
{
    return {int(PopoverSize::width), int(PopoverSize::height(availableGeometry.height()))};
}

QPoint topLeft(const QSize &size, const std::optional<QRect> &iconGeometry, const std::optional<QPoint> &pointer,
               const QRect &availableGeometry)
{
    const QRect &screen = availableGeometry;
    QPoint corner;
    if (iconGeometry && iconGeometry->isValid())
        corner = hangFrom(*iconGeometry, size, screen);
    else if (pointer)
        corner = hangFrom(QRect(*pointer, QSize(1, 1)), size, screen);
    else
        corner = {screen.right() + 1 - gap - size.width(), screen.top() + gap};

    return {clampSpan(corner.x(), size.width(), screen.left(), screen.right()),
            clampSpan(corner.y(), size.height(), screen.top(), screen.bottom())};
}

} // namespace PopoverPlacement
