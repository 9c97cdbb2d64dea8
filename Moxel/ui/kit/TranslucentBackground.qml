// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The popover's backdrop: the window background at 82 % where the desktop can
// show a translucent window (the window itself then has a transparent
// colour), the solid background where it cannot.
Rectangle {
    color: WindowTranslucency.available ? AppTheme.popoverBackground : AppTheme.solidBackground
}
