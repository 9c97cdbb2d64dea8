// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/ScreenshotExportMode.h"

#include <cstdio>

namespace ScreenshotExportMode {

// The screens are not part of this build yet: say so and fail.
int run(const QString &directory)
{
    Q_UNUSED(directory)
    std::fputs("Screenshot export failed: not available in this build\n", stderr);
    return 1;
}

} // namespace ScreenshotExportMode
