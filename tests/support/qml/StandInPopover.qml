// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the dashboard in the shell's tests: the app's name, the
// tray item's state and figure (which the delegate hands to the popover's
// root), on the popover's dark panel.
import QtQuick

Rectangle {
    id: root

    property QtObject store
    property string statusText
    property string titleText

    color: "#1d2230"

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 10

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Moxel"
            textFormat: Text.PlainText
            color: "#f2f2f2"
            font.pixelSize: 26
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#c8ccd6"
            font.pixelSize: 14
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: root.titleText.length > 0
            text: root.titleText
            textFormat: Text.PlainText
            color: "#f5b244"
            font.pixelSize: 32
            font.weight: Font.Bold
        }
    }
}
