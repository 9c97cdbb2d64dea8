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
        spacing: AppTheme.spacingXS

        PlainLabel {
            objectName: "activeDevicesText"
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.activeDevices(footer.store.figures.activeDevicesCount)
            maximumLineCount: 1
            font.pixelSize: AppTheme.fontSizeFootnote
            font.weight: Font.Medium
            color: AppTheme.textTertiary
        }

        PlainTextButton {
            objectName: "openHomeAssistantLink"
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.openHomeAssistantLink()
            font.pixelSize: AppTheme.fontSizeFootnote
            font.weight: Font.DemiBold
            textColor: AppTheme.textSecondary
            onClicked: footer.controller.openHomeAssistant()
        }
    }
}
