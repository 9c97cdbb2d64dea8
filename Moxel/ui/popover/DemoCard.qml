// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// Shown while no token is stored: the devices are samples, and a button
// opens the settings to connect a server.
GlassCard {
    id: card

    required property PopoverController controller

    cornerRadius: AppTheme.cardCornerRadius
    fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
    borderColor: AppTheme.withOpacity(AppTheme.surface, 0.09)
    lineWidth: 1
    padding: AppTheme.spacingXL

    contentItem: Column {
        spacing: AppTheme.spacingM

        PlainLabel {
            width: parent.width
            text: PopoverRules.tr.demoCardMessage()
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeCallout
        }

        PopoverPushButton {
            objectName: "demoConnectButton"
            text: PopoverRules.tr.demoCardButton()
            onClicked: card.controller.openSettings()
        }
    }
}
