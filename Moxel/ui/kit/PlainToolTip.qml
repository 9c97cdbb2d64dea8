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

    // Qt 6.4 cannot build a component bound to this file (pragma
    // ComponentBehavior: Bound) from a Loader or a list view, so the
    // item it makes reaches the ids here unqualified.
    // qmllint disable unqualified
    sourceComponent: ToolTip {
        id: toolTip
        objectName: "plainToolTip"
        parent: tip.parent
        visible: true
        delay: tip.delay
        text: tip.text
        padding: AppTheme.spacingS
        leftPadding: AppTheme.spacingM
        rightPadding: AppTheme.spacingM
        width: Math.min(implicitWidth, tip.maximumWidth)

        contentItem: PlainLabel {
            objectName: "plainToolTipLabel"
            text: tip.text
            font.pixelSize: AppTheme.fontSizeCallout
            wrapMode: Text.Wrap
            maximumLineCount: tip.maximumLineCount
            elide: Text.ElideRight
            color: AppTheme.textPrimary
        }

        background: Rectangle {
            objectName: "plainToolTipBackground"
            radius: AppTheme.buttonCornerRadius
            color: AppTheme.solidBackground
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.16)
        }
    }
    // qmllint enable unqualified
}
