// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Moxel.UI

// A menu item whose label is shown as it is: Qt's own reads markup and takes
// "&" for a shortcut mark, and a room's or device's name may hold either.
// Text, icon and highlight take the theme's colours, as PlainMenu does.
MenuItem {
    id: item

    readonly property bool hasIcon: String(icon.source).length > 0

    implicitHeight: AppTheme.controlHeightXL
    leftPadding: AppTheme.spacingL
    rightPadding: AppTheme.spacingXL
    spacing: AppTheme.spacingM
    icon.width: AppTheme.iconSizeLarge
    icon.height: AppTheme.iconSizeLarge
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.fontSizeBody
    // Hidden entries take no room and are out of reach of the keyboard and
    // of screen readers.
    height: visible ? implicitHeight : 0

    // The label, with the icon in its left padding: its implicit width is
    // the icon's and the whole text's, so the menu can be as wide as its
    // widest entry, and the text is cut only when the menu is narrower.
    contentItem: PlainLabel {
        leftPadding: item.hasIcon ? item.icon.width + item.spacing : 0
        text: item.text
        font: item.font
        verticalAlignment: Text.AlignVCenter
        color: item.enabled ? AppTheme.textPrimary : AppTheme.textTertiary
        Accessible.ignored: true

        Image {
            objectName: "plainMenuItemIcon"
            visible: item.hasIcon
            anchors.verticalCenter: parent.verticalCenter
            width: item.icon.width
            height: item.icon.height
            sourceSize.width: item.icon.width * 2
            sourceSize.height: item.icon.height * 2
            source: item.icon.source
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        implicitWidth: AppTheme.controlWidth
        x: AppTheme.spacingXS
        width: item.width - 2 * x
        radius: AppTheme.buttonCornerRadius
        color: item.highlighted ? AppTheme.withOpacity(AppTheme.surface, 0.12) : "transparent"
    }

    Accessible.role: Accessible.MenuItem
    Accessible.name: text
}
