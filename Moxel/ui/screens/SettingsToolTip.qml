// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Moxel.UI

// A tooltip over its parent item in the window's theme, showing its text as
// it is. Built only when first wanted.
Loader {
    id: tip

    property string text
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
        padding: AppTheme.spacingS

        contentItem: PlainLabel {
            objectName: "settingsToolTipLabel"
            text: tip.text
            font.pixelSize: AppTheme.fontSizeCallout
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            color: AppTheme.textPrimary
        }

        background: Rectangle {
            radius: AppTheme.buttonCornerRadius
            color: AppTheme.solidBackground
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.22)
        }
    }
    // qmllint enable unqualified
}
