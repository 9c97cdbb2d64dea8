// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Moxel.UI

// A menu drawn in the theme's colours: the Basic style's own is a light box
// in either theme, on which the theme's light text and icons vanish in the
// dark one. Its items are PlainMenuItems.
Menu {
    id: menu

    topPadding: AppTheme.spacingXS
    bottomPadding: AppTheme.spacingXS
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.fontSizeBody

    background: Rectangle {
        objectName: "plainMenuBackground"
        implicitWidth: AppTheme.controlWidth
        radius: AppTheme.smallCardCornerRadius
        color: AppTheme.solidBackground
        border.width: 1
        border.color: AppTheme.withOpacity(AppTheme.surface, 0.16)
    }
}
