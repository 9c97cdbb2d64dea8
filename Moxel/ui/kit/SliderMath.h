// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The arithmetic of the tactile brightness slider: what it draws for a value
// and a size, and what value the pointer, the arrow keys and the
// accessibility actions write. A value that is not a finite number counts as
// 0 everywhere, so nothing here ever yields NaN or infinity.
namespace SliderMath {

// The value as the slider reads it: non-finite values become 0.
[[nodiscard]] double readable(double percentage);
// c: the value limited to 0...100.
[[nodiscard]] double clamped(double percentage);
// W: the width the slider computes with, at least 1.
[[nodiscard]] double computedWidth(double width);
// F: the larger of `height` and c % of W.
[[nodiscard]] double fillExtent(double percentage, double width, double height);
// The fill's drawn width: F above 1 %, exactly `height` at or below.
[[nodiscard]] double fillWidth(double percentage, double width, double height);
// The value rounded to a whole number, halves away from zero, followed by
// "%" ("57%"). Used with c for the text inside the fill and with the bound
// value itself for assistive technology.
[[nodiscard]] QString percentText(double percentage);
// The whole number in that text.
[[nodiscard]] double roundedPercent(double percentage);
// The sun symbol turns dark above 12 %.
[[nodiscard]] bool sunIsDark(double percentage);
// How far right of the slider's left edge the drag bubble stands:
// max(0, min(F - 17, W - 34)).
[[nodiscard]] double bubbleOffset(double percentage, double width, double height);

// The value under the pointer `x` points from the left edge: x / W limited
// to 0...1, times 100. Continuous: no rounding.
[[nodiscard]] double valueAt(double x, double width);
// Arrow keys: one point down (not below 0) or up (not above 100) from the
// bound value. `direction` < 0 is left, > 0 is right; 0 changes nothing.
[[nodiscard]] double keyStep(double percentage, int direction);
// Assistive technology's decrement and increment: ten points, same limits.
[[nodiscard]] double accessibilityStep(double percentage, int direction);

} // namespace SliderMath
