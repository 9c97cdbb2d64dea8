// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// One row of the device grid: two cards side by side, a gap apart, both as high
// as the taller one (their contents centred), so the row reads as one line.
// The second place is empty on a last row of one. Each card's actions become controller calls
// for the device the card shows.
Item {
    id: row

    required property var first
    required property var second
    required property PopoverController controller

    readonly property real cardWidth: Math.max(0, (width - AppTheme.spacingL) / 2)
    readonly property bool hasHoveredCard: left.isHovered || (right.item !== null && right.item.isHovered)

    // A hovered card, and the name bubble it may show, is drawn above its
    // neighbours, those of the next row included.
    z: hasHoveredCard ? 100 : 1

    implicitHeight: Math.max(left.implicitHeight, right.item ? right.item.implicitHeight : 0)

    component WiredCard: DeviceControlCard {
        onToggleRequested: row.controller.toggleDevice(deviceId)
        onDetailRequested: row.controller.openDetail(deviceId)
        onBrightnessEdited: (percentage) => row.controller.setBrightness(deviceId, percentage)
        onRetryRequested: row.controller.retryCommand(deviceId)
        onFavoriteRequested: row.controller.toggleFavorite(deviceId)
        onWebPageRequested: (address) => row.controller.openWebPage(address)
    }

    WiredCard {
        id: left
        width: row.cardWidth
        height: row.height
        cell: row.first
    }

    Loader {
        id: right
        x: row.cardWidth + AppTheme.spacingL
        width: row.cardWidth
        height: row.height
        z: item !== null && item.isHovered ? 100 : 1
        active: row.second !== undefined && row.second !== null
        sourceComponent: WiredCard {
            cell: row.second
        }
    }
}
