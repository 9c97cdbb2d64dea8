// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// The "back" control of a sub-page: a left chevron and a text. The action is
// the clicked() signal; Space, Return and Enter press it when focused.
T.AbstractButton {
    id: control

    required property string label

    padding: 0
    focusPolicy: Qt.StrongFocus
    text: label
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: control.clicked()

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Row {
        spacing: AppTheme.spacingXS

        SymbolIcon {
            objectName: "backChevron"
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.left"
            size: AppTheme.iconSizeMedium
            color: AppTheme.textSecondary
        }

        PlainLabel {
            objectName: "backLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: control.label
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.Medium
            color: AppTheme.textSecondary
            // The button is read out, by its label; the text is not a
            // node of its own.
            Accessible.ignored: true
        }
    }

    FocusRing {
        shown: control.visualFocus
        cornerRadius: AppTheme.labelCornerRadius
    }
}
