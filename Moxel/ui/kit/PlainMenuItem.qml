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

    readonly property bool hasIcon: icon.source.toString().length > 0

    implicitHeight: 30
    leftPadding: 10
    rightPadding: 12
    spacing: 8
    icon.width: 14
    icon.height: 14
    font.family: AppTheme.fontFamily
    font.pixelSize: 13
    // Hidden entries take no room and are out of reach of the keyboard and
    // of screen readers.
    height: visible ? implicitHeight : 0

    contentItem: Item {
        implicitWidth: (item.hasIcon ? item.icon.width + item.spacing : 0) + label.implicitWidth
        implicitHeight: Math.max(item.icon.height, label.implicitHeight)

        Image {
            objectName: "plainMenuItemIcon"
            visible: item.hasIcon
            anchors.verticalCenter: parent.verticalCenter
            width: item.icon.width
            height: item.icon.height
            sourceSize: Qt.size(item.icon.width * 2, item.icon.height * 2)
            source: item.icon.source
            Accessible.ignored: true
        }

        PlainLabel {
            id: label
            x: item.hasIcon ? item.icon.width + item.spacing : 0
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            font: item.font
            color: item.enabled ? AppTheme.text : AppTheme.withOpacity(AppTheme.text, 0.4)
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        implicitWidth: 200
        x: 4
        width: item.width - 8
        radius: 5
        color: item.highlighted ? AppTheme.withOpacity(AppTheme.surface, 0.12) : "transparent"
    }

    Accessible.role: Accessible.MenuItem
    Accessible.name: text
}
