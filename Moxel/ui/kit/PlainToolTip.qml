// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Moxel.UI

// A tooltip over its parent item that shows its text as it is. Qt's own
// tooltip reads markup in its text, and the names it shows come from the
// server. Nothing is built until the tooltip is first wanted, so a grid of
// cards pays nothing for tooltips nobody hovers. It is drawn in the theme's
// colours, and capped in width and lines: a name of ten thousand characters
// ends in an ellipsis instead of covering the popover.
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

    active: shown && text.length > 0

    sourceComponent: ToolTip {
        id: toolTip
        objectName: "plainToolTip"
        parent: tip.parent
        visible: true
        delay: tip.delay
        text: tip.text
        padding: 6
        leftPadding: 8
        rightPadding: 8
        width: Math.min(implicitWidth, tip.maximumWidth)

        contentItem: PlainLabel {
            objectName: "plainToolTipLabel"
            text: tip.text
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: tip.maximumLineCount
            elide: Text.ElideRight
            color: AppTheme.text
        }

        background: Rectangle {
            objectName: "plainToolTipBackground"
            radius: 6
            color: AppTheme.solidBackground
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.16)
        }
    }
}
