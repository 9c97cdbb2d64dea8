// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Names from the server (devices, rooms, scenes) as every view shows and
// speaks them: on one line and without control characters, which a font
// draws as boxes and a label breaks a line at. Only what is shown changes:
// ids, and everything sent back to the server, keep the server's text.
namespace DisplayName {

// `name` with each run of line breaks and tabs (CR, LF, TAB, VT, FF, NEL and
// the Unicode line and paragraph separators) between two kept characters
// made one space, such a run at either end dropped, and every other control
// character (C0, DEL, C1) left out. Formatting characters such as the
// directional marks and isolates stay. A name without any of these is
// returned as it is, sharing its text.
[[nodiscard]] QString oneLine(const QString &name);

} // namespace DisplayName
