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
    // The right card, while the row has a second device.
    readonly property DeviceControlCard rightCard: right.item as DeviceControlCard
    readonly property bool hasHoveredCard: left.isHovered || (rightCard !== null && rightCard.isHovered)

    // A hovered card, and the name bubble it may show, is drawn above its
    // neighbours, those of the next row included.
    z: hasHoveredCard ? 100 : 1

    implicitHeight: Math.max(left.implicitHeight, rightCard ? rightCard.implicitHeight : 0)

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
        id: left
        width: row.cardWidth
        height: row.height
        cell: row.first
        controller: row.controller
    }

    Loader {
        id: right
        x: row.cardWidth + AppTheme.spacingL
        width: row.cardWidth
        height: row.height
        z: row.rightCard !== null && row.rightCard.isHovered ? 100 : 1
        active: row.second !== undefined && row.second !== null
        // Qt 6.4 cannot build a component bound to this file (pragma
        // ComponentBehavior: Bound) from a Loader or a list view, so the
        // item it makes reaches the ids here unqualified.
        // qmllint disable unqualified
        sourceComponent: WiredCard {
            cell: row.second
            controller: row.controller
        }
        // qmllint enable unqualified
    }
}
