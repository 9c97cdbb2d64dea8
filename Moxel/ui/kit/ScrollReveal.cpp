// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/ScrollReveal.h"

#include <algorithm>

namespace ScrollReveal {

// The top edge is tested first. With the view at 0, height 100 and margin 10, a span from 120 to
// 140 gives 140 - 100 + 10 = 50.
qreal contentY(const View &view, qreal top, qreal bottom, qreal margin)
{
    // Content shorter than the view can put the end before the start, and std::clamp needs ordered
    // bounds.
    const qreal end = std::max(view.minContentY, view.maxContentY);
    if (top < view.contentY)
        return std::clamp(top - margin, view.minContentY, end);
    if (bottom > view.contentY + view.height)
        return std::clamp(bottom - view.height + margin, view.minContentY, end);
    return view.contentY;
}

} // namespace ScrollReveal
