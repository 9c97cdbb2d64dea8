// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The row at the bottom: how many devices are on, and a link to the
// server's own web interface, centred together.
Item {
    id: footer

    required property HomeAssistantStore store
    required property PopoverController controller

    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 5

        PlainLabel {
            objectName: "activeDevicesText"
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.activeDevices(footer.store.activeDevicesCount)
            maximumLineCount: 1
            font.pixelSize: 11
            font.weight: Font.Medium
            color: AppTheme.withOpacity(AppTheme.text, 0.55)
        }

        PlainTextButton {
            objectName: "openHomeAssistantLink"
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.openHomeAssistantLink()
            font.pixelSize: 11
            font.weight: Font.DemiBold
            textColor: AppTheme.withOpacity(AppTheme.text, 0.78)
            onClicked: footer.controller.openHomeAssistant()
        }
    }
}
