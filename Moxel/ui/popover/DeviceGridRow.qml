// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// One row of the device grid: two cards side by side, 10 apart, both as high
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
        if (column === 1 && rightCard.item)
            rightCard.item.focusFirstControl()
        else
            leftCard.focusFirstControl()
    }

    readonly property real cardWidth: Math.max(0, (width - 10) / 2)
    readonly property bool hasHoveredCard: leftCard.isHovered || (rightCard.item !== null && rightCard.item.isHovered)

    // A hovered card, and the name bubble it may show, is drawn above its
    // neighbours, those of the next row included.
    z: hasHoveredCard ? 100 : 1

    implicitHeight: Math.max(leftCard.implicitHeight, rightCard.item ? rightCard.item.implicitHeight : 0)

    component WiredCard: DeviceControlCard {
        onToggleRequested: row.controller.toggleDevice(deviceId)
        onDetailRequested: row.controller.openDetail(deviceId)
        onBrightnessEdited: (percentage) => row.controller.setBrightness(deviceId, percentage)
        onRetryRequested: row.controller.retryCommand(deviceId)
        onFavoriteRequested: row.controller.toggleFavorite(deviceId)
        onWebPageRequested: (address) => row.controller.openWebPage(address)
    }

    WiredCard {
        id: leftCard
        width: row.cardWidth
        height: row.height
        cell: row.first
        onArrowPressed: (key) => {
            if (key === Qt.Key_Right && rightCard.item)
                rightCard.item.focusFirstControl()
            else if (key === Qt.Key_Up || key === Qt.Key_Down)
                row.verticalMove(key === Qt.Key_Up ? -1 : 1, 0)
        }
    }

    Loader {
        id: rightCard
        x: row.cardWidth + 10
        width: row.cardWidth
        height: row.height
        z: item !== null && item.isHovered ? 100 : 1
        active: row.second !== undefined && row.second !== null
        sourceComponent: WiredCard {
            cell: row.second
            onArrowPressed: (key) => {
                if (key === Qt.Key_Left)
                    leftCard.focusFirstControl()
                else if (key === Qt.Key_Up || key === Qt.Key_Down)
                    row.verticalMove(key === Qt.Key_Up ? -1 : 1, 1)
            }
        }
    }
}
