// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The screenshot export ("--export-screenshots FOLDER"): renders the screens
// offscreen into PNG files and reports through its exit status. Nothing on
// standard output; one line on standard error on failure.
namespace ScreenshotExportMode {

// Before the application object: the offscreen platform, device pixel
// ratio 2, the software renderer and nothing of the desktop's (its
// platform theme, its scaling, the session bus), so the pictures are the
// same on every machine and need no display.
void prepareProcess();

// On the application object: fonts, then the pictures. The exit status.
[[nodiscard]] int run(const QString &directory);

} // namespace ScreenshotExportMode
