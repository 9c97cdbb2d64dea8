// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The top of the devices block: "Lighting & Devices — " and the selected
// room, the number of listed devices, and, in place of the grid, the empty
// card or the loading card when nothing is listed.
Column {
    id: section

    required property HomeAssistantStore store
    required property int deviceCount

    readonly property int body: PopoverRules.devicesBody(deviceCount, store.isLoading)

    spacing: AppTheme.spacingM

    Item {
        width: parent.width
        height: Math.max(title.implicitHeight, count.implicitHeight)

        PlainLabel {
            id: title
            objectName: "devicesTitle"
            anchors.left: parent.left
            anchors.right: count.left
            anchors.rightMargin: AppTheme.spacingM
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.devicesTitle(section.store.view.selectedRoom)
            maximumLineCount: 1
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.DemiBold
            color: AppTheme.textPrimary
            Accessible.role: Accessible.Heading
        }

        PlainLabel {
            id: count
            objectName: "devicesCount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.devicesCount(section.deviceCount)
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeFootnote
            font.weight: Font.Medium
            color: AppTheme.textTertiary
        }
    }

    GlassCard {
        objectName: "devicesEmptyCard"
        visible: section.body === PopoverRules.Empty
        width: parent.width
        cornerRadius: AppTheme.cardCornerRadius
        fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
        borderColor: AppTheme.withOpacity(AppTheme.surface, 0.09)
        lineWidth: 1
        topPadding: AppTheme.spacingXXXL
        bottomPadding: AppTheme.spacingXXXL
        leftPadding: AppTheme.spacingXL
        rightPadding: AppTheme.spacingXL

        contentItem: PlainLabel {
            objectName: "devicesEmptyText"
            text: PopoverRules.tr.devicesEmptyText(section.store.view.isSearchVisible)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeCallout
            font.weight: Font.Medium
            color: AppTheme.textTertiary
        }
    }

    GlassCard {
        objectName: "devicesLoadingCard"
        visible: section.body === PopoverRules.Loading
        width: parent.width
        cornerRadius: AppTheme.cardCornerRadius
        fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
        borderColor: AppTheme.withOpacity(AppTheme.surface, 0.09)
        lineWidth: 1
        topPadding: AppTheme.spacingXXXL
        bottomPadding: AppTheme.spacingXXXL
        implicitHeight: loadingRow.implicitHeight + topPadding + bottomPadding

        // A child of the card rather than its contentItem: the row has an id,
        // which an item the control builds late cannot hold.
        Row {
            id: loadingRow
            anchors.centerIn: parent
            spacing: AppTheme.spacingS

            // Only while loading: the indicator animates.
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: section.body === PopoverRules.Loading
                sourceComponent: PlainBusyIndicator {}
            }

            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: PopoverRules.tr.devicesLoadingText()
                elide: Text.ElideNone
                font.pixelSize: AppTheme.fontSizeCallout
                font.weight: Font.Medium
                color: AppTheme.textTertiary
            }
        }
    }
}
