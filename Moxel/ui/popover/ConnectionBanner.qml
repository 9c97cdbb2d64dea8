// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Moxel.UI

// Shown while the connection is not healthy: the status in words and a
// button that opens the settings (it does not reconnect by itself).
GlassCard {
    id: banner

    required property HomeAssistantStore store
    required property PopoverController controller

    cornerRadius: AppTheme.cardCornerRadius
    fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
    borderColor: AppTheme.withOpacity(AppTheme.surface, 0.09)
    lineWidth: 1
    padding: AppTheme.spacingL

    contentItem: RowLayout {
        spacing: AppTheme.spacingM

        PlainLabel {
            objectName: "connectionBannerText"
            Layout.fillWidth: true
            text: banner.store.connectionStatus.labelText
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeCallout
        }

        PopoverPushButton {
            objectName: "connectionBannerButton"
            text: PopoverRules.tr.connectionBannerButton()
            onClicked: banner.controller.openSettings()
        }
    }
}
