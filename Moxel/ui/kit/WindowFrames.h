// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QQuickWindow;

// Waiting for a Qt Quick window to draw, for pictures taken of it offscreen
// (the screenshot export, the galleries): a picture is grabbed once the
// window has drawn every change made before it was asked.
namespace WindowFrames {

// How long one frame may take before the wait gives up.
inline constexpr int frameTimeoutMs = 5000;

// Asks for `frames` new frames one after the other and runs the event loop
// until each has been drawn. Two frames: the first after the change, the
// second with every painted item redrawn. False when a frame never came.
bool waitFor(QQuickWindow &window, int frames = 2);

} // namespace WindowFrames
