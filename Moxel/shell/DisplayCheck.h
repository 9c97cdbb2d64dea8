// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// Whether the tray application can reach a display, asked before Qt is: Qt
// aborts the process with a platform-plugin error when it cannot, and a
// tray application started from a service or over SSH should rather say what
// is wrong in one line.
namespace DisplayCheck {

// Absent when a display answers (or a platform that needs none, such as
// "offscreen", is chosen); otherwise the one line to print.
[[nodiscard]] std::optional<QString> problem();

} // namespace DisplayCheck
