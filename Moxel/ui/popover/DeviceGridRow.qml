// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// One row of the device grid: two cards side by side, a gap apart, both as high
// as the taller one (their contents centred), so the row reads as one line.
// The second place is empty on a last row of one. Each card's actions become controller calls
// for the device the card shows. Left and Right move the keyboard between the
// two cards; Up and Down ask the grid for the row above or below.
Item {
    id: row

    required property var first
    required property var second
    required property PopoverController controller
    // The row's place in the grid.
    required property int index

    // Up or Down on a card: the keyboard goes to the card in the same column
    // (0 left, 1 right) of the row above or below.
    signal verticalMove(int step, int column)

    // Gives the keyboard to the card in `column` (the left one when the row
    // has no right card).
    function focusCard(column) {
        if (column === 1 && rightItem)
            rightItem.focusFirstControl()
        else
            leftCard.focusFirstControl()
    }

    readonly property real cardWidth: Math.max(0, (width - AppTheme.spacingL) / 2)
    // The right card, while the row has a second device.
    readonly property DeviceControlCard rightItem: rightCard.item as DeviceControlCard
    readonly property bool hasHoveredCard: leftCard.isHovered || (rightItem !== null && rightItem.isHovered)

    // A hovered card, and the name bubble it may show, is drawn above its
    // neighbours, those of the next row included.
    z: hasHoveredCard ? 100 : 1

    implicitHeight: Math.max(leftCard.implicitHeight, rightItem ? rightItem.implicitHeight : 0)

    component WiredCard: DeviceControlCard {
        id: wired

        required property PopoverController controller

        onToggleRequested: wired.controller.toggleDevice(wired.deviceId)
        onDetailRequested: wired.controller.openDetail(wired.deviceId)
        onBrightnessEdited: (percentage) => wired.controller.setBrightness(wired.deviceId, percentage)
        onRetryRequested: wired.controller.retryCommand(wired.deviceId)
        onFavoriteRequested: wired.controller.toggleFavorite(wired.deviceId)
        onWebPageRequested: (address) => wired.controller.openWebPage(address)
    }

    WiredCard {
        id: leftCard
        width: row.cardWidth
        height: row.height
        cell: row.first
        controller: row.controller
        onArrowPressed: (key) => {
            if (key === Qt.Key_Right && row.rightItem)
                row.rightItem.focusFirstControl()
            else if (key === Qt.Key_Up || key === Qt.Key_Down)
                row.verticalMove(key === Qt.Key_Up ? -1 : 1, 0)
        }
    }

    Loader {
        id: rightCard
        x: row.cardWidth + AppTheme.spacingL
        width: row.cardWidth
        height: row.height
        z: row.rightItem !== null && row.rightItem.isHovered ? 100 : 1
        active: row.second !== undefined && row.second !== null
        // Qt 6.4 cannot build a component bound to this file (pragma
        // ComponentBehavior: Bound) from a Loader or a list view, so the
        // item it makes reaches the ids here unqualified.
        // qmllint disable unqualified
        sourceComponent: WiredCard {
            cell: row.second
            controller: row.controller
            onArrowPressed: (key) => {
                if (key === Qt.Key_Left)
                    leftCard.focusFirstControl()
                else if (key === Qt.Key_Up || key === Qt.Key_Down)
                    row.verticalMove(key === Qt.Key_Up ? -1 : 1, 1)
            }
        }
        // qmllint enable unqualified
    }
}
