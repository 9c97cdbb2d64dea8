// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/UpdateSelfTestMode.h"

#include <QTimer>

#include <cstdio>

namespace UpdateSelfTestMode {

// This build carries no self-updater yet: the mode says so and fails, so a
// release script never mistakes it for a passed check.
void start(std::function<void(int exitStatus)> finish)
{
    QTimer::singleShot(0, [finish = std::move(finish)] {
        std::fputs("Update verification failed: not available in this build\n", stderr);
        finish(1);
    });
}

} // namespace UpdateSelfTestMode
