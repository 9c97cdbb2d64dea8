// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QQuickWindow;

// The four pictures of Moxel that the screenshot export writes, rendered
// offscreen from a screenshot preview store (the sample home, fixed
// settings, cut off from the user's settings, keyring and history):
//
//   moxel-dashboard.png           the popover in its frame, dark, Portuguese
//   moxel-light-detail.png        the same with the first device's page open
//   moxel-dashboard-light-en.png  the popover alone, light, English
//   moxel-settings-light-en.png   the settings window, 560 x 700, light, English
//
// Pictures are taken at device pixel ratio 2 and each file is written
// whole or not at all. Needs a QGuiApplication on the offscreen platform
// (ScreenshotExportMode prepares it), main thread only.
namespace ScreenshotExporter {

// The file names, in the order they are written.
[[nodiscard]] QStringList fileNames();

// The settings window's size in the picture.
inline constexpr QSize settingsSize{560, 700};

// Writes the four pictures into `directory` (relative to the current folder
// when relative; created with its missing parents). Stops at the first
// failure, keeping the files written before it, and answers its
// description for the user; absent on success.
[[nodiscard]] std::optional<QString> exportAll(const QString &directory);

// Lets `window` settle (its first layout, images, queued work: at least
// 0.2 seconds and two frames), takes its picture, framed as the popover is
// shown when `framed`, and writes it as PNG to `path`, atomically. The
// failure's description, absent on success.
[[nodiscard]] std::optional<QString> renderView(QQuickWindow &window, const QString &path, bool framed);

} // namespace ScreenshotExporter
