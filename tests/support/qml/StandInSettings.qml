// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the settings screen in the shell's tests.
import QtQuick

Rectangle {
    id: root

    property QtObject store

    color: "#1d2230"

    Text {
        anchors.centerIn: parent
        text: "Moxel"
        textFormat: Text.PlainText
        color: "#f2f2f2"
        font.pixelSize: 26
        font.weight: Font.DemiBold
    }
}
