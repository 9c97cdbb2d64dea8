// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Moxel.UI

// A menu drawn in the theme's colours: the Basic style's own is a light box
// in either theme, on which the theme's light text and icons vanish in the
// dark one. Its items are PlainMenuItems.
//
// It is as wide as its widest shown entry, and no narrower than the theme's
// control width: Qt's menu keeps to its background's width and cuts longer
// entries. It never grows past `maximumWidth` (by default the width of the
// window it opens in); only there are entries cut, each with an ellipsis.
Menu {
    id: menu

    property real maximumWidth: menu.parent ? menu.parent.Window.width - menu.leftMargin - menu.rightMargin
                                            : Infinity
    // The widest shown entry's own width, its padding included.
    readonly property real widestEntryWidth: {
        let widest = 0
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i)
            if (entry && entry.visible)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    width: Math.min(menu.maximumWidth,
                    Math.max(menu.implicitBackgroundWidth + menu.leftInset + menu.rightInset,
                             menu.widestEntryWidth + menu.leftPadding + menu.rightPadding))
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
