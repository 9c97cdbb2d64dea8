// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

// The soft shadow of a rounded rectangle, drawn on the CPU so it looks the
// same on the software renderer used offscreen as on a GPU. The picture is a
// Gaussian blur (three box passes each way) of the filled shape, with room
// for the blur around it; equal shadows are made once and shared.
namespace ShadowImage {

// How far the blur reaches beyond the shape: three standard deviations, the
// standard deviation being `blurRadius`.
[[nodiscard]] double reach(double blurRadius);

// The shadow of a `shape`-sized rounded rectangle in `color`, as an image
// `shape` + 2 × reach(blurRadius) logical pixels large at `devicePixelRatio`;
// the shape sits at (reach, reach) inside it.
[[nodiscard]] QImage render(QSizeF shape, double cornerRadius, double blurRadius, const QColor &color,
                            qreal devicePixelRatio);

} // namespace ShadowImage
