// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// Where a scrolled view moves so that a part of its content comes into view:
// the rule behind keeping the control with the keyboard focus visible.
namespace ScrollReveal {

// A vertical scroll view as the rule sees it, in content coordinates.
struct View {
    qreal contentY = 0; // the content's first visible line
    qreal height = 0; // how much of the content shows at once
    qreal minContentY = 0; // the view at its top
    qreal maxContentY = 0; // the view at its end
};

// The content position that shows the span from `top` to `bottom`: the
// current one when the span is wholly in view; else the span's edge that
// was out of view comes in with `margin` beside it, never past either end
// of the content.
[[nodiscard]] qreal contentY(const View &view, qreal top, qreal bottom, qreal margin);

} // namespace ScrollReveal
