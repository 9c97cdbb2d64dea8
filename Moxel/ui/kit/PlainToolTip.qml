// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Moxel.UI

// A tooltip over its parent item that shows its text as it is. Qt's own
// tooltip reads markup in its text, and the names it shows come from the
// server. Nothing is built until the tooltip is first wanted, so a grid of
// cards pays nothing for tooltips nobody hovers.
//
//   PlainToolTip { shown: control.hovered; text: name }
Loader {
    id: tip

    property string text
    // Whether the pointer asks for it; it appears after `delay`.
    property bool shown: false
    property int delay: 700

    active: shown && text.length > 0

    // Qt 6.4 cannot build a component bound to this file (pragma
    // ComponentBehavior: Bound) from a Loader or a list view, so the
    // item it makes reaches the ids here unqualified.
    // qmllint disable unqualified
    sourceComponent: ToolTip {
        parent: tip.parent
        visible: true
        delay: tip.delay
        text: tip.text

        contentItem: PlainLabel {
            objectName: "plainToolTipLabel"
            text: tip.text
            font.pixelSize: AppTheme.fontSizeCallout
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            color: AppTheme.textPrimary
        }
    }
    // qmllint enable unqualified
}
