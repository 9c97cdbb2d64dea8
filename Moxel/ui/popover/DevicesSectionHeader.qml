// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Moxel.UI

// The top of the devices block: "Lighting & Devices — " and the selected
// room, the number of listed devices, and, in place of the grid, the empty
// card or the loading card when nothing is listed.
Column {
    id: section

    required property HomeAssistantStore store
    required property int deviceCount

    readonly property int body: PopoverRules.devicesBody(deviceCount, store.isLoading)

    spacing: 9

    Item {
        width: parent.width
        height: Math.max(title.implicitHeight, count.implicitHeight)

        PlainLabel {
            id: title
            objectName: "devicesTitle"
            anchors.left: parent.left
            anchors.right: count.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.devicesTitle(section.store.view.selectedRoom)
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.withOpacity(AppTheme.text, 0.92)
            Accessible.role: Accessible.Heading
        }

        PlainLabel {
            id: count
            objectName: "devicesCount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.devicesCount(section.deviceCount)
            elide: Text.ElideNone
            font.pixelSize: 11
            font.weight: Font.Medium
            color: AppTheme.withOpacity(AppTheme.text, 0.45)
        }
    }

    GlassCard {
        objectName: "devicesEmptyCard"
        visible: section.body === PopoverRules.Empty
        width: parent.width
        cornerRadius: 13
        fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
        borderColor: AppTheme.withOpacity(AppTheme.surface, 0.09)
        lineWidth: 1
        topPadding: 18
        bottomPadding: 18
        leftPadding: 12
        rightPadding: 12

        contentItem: PlainLabel {
            objectName: "devicesEmptyText"
            text: PopoverRules.tr.devicesEmptyText(section.store.view.isSearchVisible)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: 12
            font.weight: Font.Medium
            color: AppTheme.withOpacity(AppTheme.text, 0.45)
        }
    }

    GlassCard {
        objectName: "devicesLoadingCard"
        visible: section.body === PopoverRules.Loading
        width: parent.width
        cornerRadius: 13
        fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
        borderColor: AppTheme.withOpacity(AppTheme.surface, 0.09)
        lineWidth: 1
        topPadding: 22
        bottomPadding: 22

        contentItem: Item {
            implicitHeight: loadingRow.implicitHeight

            Row {
                id: loadingRow
                anchors.centerIn: parent
                spacing: 6

                // Only while loading: the indicator animates.
                Loader {
                    anchors.verticalCenter: parent.verticalCenter
                    active: section.body === PopoverRules.Loading
                    sourceComponent: BusyIndicator {
                        implicitWidth: 16
                        implicitHeight: 16
                        padding: 0
                    }
                }

                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: PopoverRules.tr.devicesLoadingText()
                    elide: Text.ElideNone
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: AppTheme.withOpacity(AppTheme.text, 0.6)
                }
            }
        }
    }
}
