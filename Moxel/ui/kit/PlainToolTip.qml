// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// A tooltip over its parent item that shows its text as it is: the names it
// shows come from the server, so no markup is read. Nothing is built until
// the tooltip is first wanted, so a grid of cards pays nothing for tooltips
// nobody hovers. It is a plain item on top of the window's content (a
// scrolling list's clip does not cut it), centred over its parent, below it
// where the window has no room above, and kept 6 from the window's edges. It
// is drawn in the theme's colours, and capped in width and lines: a name of
// ten thousand characters ends in an ellipsis instead of covering the
// popover.
//
//   PlainToolTip { shown: control.hovered; text: name }
Loader {
    id: tip

    property string text
    // Whether the pointer asks for it; it appears after `delay`.
    property bool shown: false
    property int delay: 700

    readonly property int maximumWidth: 280
    readonly property int maximumLineCount: 4
    // The room kept free between the tooltip and the window's edges, and
    // between the tooltip and its parent.
    readonly property int windowMargin: 6
    readonly property int gap: 3

    active: shown && text.length > 0

    // Qt 6.4 cannot build a component bound to this file (pragma
    // ComponentBehavior: Bound) from a Loader or a list view, so the
    // item it makes reaches the ids here unqualified.
    // qmllint disable unqualified
    // The loader holds an empty item and the tooltip lives in the window: a
    // loader takes the size of its item, and a tooltip that gave it its own
    // would take a place in a grid, row or column that holds the loader, and
    // keep it after it closes.
    sourceComponent: Item {
        Rectangle {
            id: toolTip

            // The item the tooltip is about; the tooltip itself lives in the
            // window's content item.
            readonly property Item owner: tip.parent
            readonly property Item host: tip.Window.window ? tip.Window.window.contentItem : null

            // Where the owner is in the host, worked out as the tooltip appears.
            function place() {
                if (!owner || !host)
                    return
                const origin = owner.mapToItem(host, 0, 0)
                const above = origin.y - height - tip.gap
                const below = origin.y + owner.height + tip.gap
                const centred = origin.x + (owner.width - width) / 2
                x = Math.max(tip.windowMargin, Math.min(centred, host.width - width - tip.windowMargin))
                const goesAbove = above >= tip.windowMargin || below + height > host.height - tip.windowMargin
                y = goesAbove ? Math.max(0, above) : below
            }

            objectName: "plainToolTipBackground"
            parent: host
            z: 10000
            visible: false
            width: Math.min(label.implicitWidth, tip.maximumWidth - 2 * AppTheme.spacingM) + 2 * AppTheme.spacingM
            height: label.height + 2 * AppTheme.spacingS
            radius: AppTheme.buttonCornerRadius
            color: AppTheme.solidBackground
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.16)

            Accessible.role: Accessible.ToolTip
            Accessible.name: tip.text
            Accessible.ignored: !visible

            // A tooltip shared by several items (the room tabs) moves on to the
            // next one at once.
            onOwnerChanged: place()
            onWidthChanged: place()
            onHeightChanged: place()

            PlainLabel {
                id: label
                objectName: "plainToolTipLabel"
                x: AppTheme.spacingM
                y: AppTheme.spacingS
                width: parent.width - 2 * AppTheme.spacingM
                text: tip.text
                font.pixelSize: AppTheme.fontSizeCallout
                wrapMode: Text.Wrap
                maximumLineCount: tip.maximumLineCount
                elide: Text.ElideRight
                color: AppTheme.textPrimary
                Accessible.ignored: true
            }

            Timer {
                running: true
                interval: Math.max(0, tip.delay)
                onTriggered: {
                    toolTip.place()
                    toolTip.visible = true
                }
            }
        }
    }
    // qmllint enable unqualified
}
