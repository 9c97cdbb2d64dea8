// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/AppDelegate.h"

#include <QUrl>

// What the shell's tests build in the popover and the settings window in
// place of the real views, which want the real store: a plain panel that
// shows the texts the delegate hands to the popover's root ("statusText",
// "titleText"), and an empty settings panel. The program never ships them.
namespace StandInViews {

[[nodiscard]] QUrl popover();
[[nodiscard]] QUrl settings();
// Default-made services whose windows hold the stand-ins.
[[nodiscard]] AppDelegate::Services services();

} // namespace StandInViews
