// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The screenshot export ("--export-screenshots FOLDER"): renders the screens
// offscreen into PNG files and reports through its exit status. Nothing on
// standard output; one line on standard error on failure.
namespace ScreenshotExportMode {

[[nodiscard]] int run(const QString &directory);

} // namespace ScreenshotExportMode
