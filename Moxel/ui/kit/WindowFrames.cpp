// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/WindowFrames.h"

#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

namespace WindowFrames {

bool waitFor(QQuickWindow &window, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        QEventLoop loop;
        bool swapped = false;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
            swapped = true;
            loop.quit();
        });
        QTimer::singleShot(frameTimeoutMs, &loop, &QEventLoop::quit);
        window.update();
        loop.exec();
        if (!swapped)
            return false;
    }
    return true;
}

} // namespace WindowFrames
