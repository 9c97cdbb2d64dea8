// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// Stands in for the device detail page until it is built: the back button,
// the device's name and its status line.
Column {
    id: page

    required property HomeAssistantStore store
    required property PopoverController controller

    readonly property var device: store.view.selectedDeviceForDetail

    spacing: AppTheme.spacingXL

    NavigationBackButton {
        objectName: "detailBackButton"
        label: PopoverRules.tr.backLabel()
        onClicked: page.controller.closeDetail()
    }

    PlainLabel {
        width: parent.width
        text: page.device ? page.device.name : ""
        wrapMode: Text.Wrap
        font.pixelSize: AppTheme.fontSizeTitle
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
    }

    PlainLabel {
        width: parent.width
        text: page.device ? page.device.formattedStatusLine : ""
        wrapMode: Text.Wrap
        font.pixelSize: AppTheme.fontSizeBody
        color: AppTheme.textTertiary
    }
}
