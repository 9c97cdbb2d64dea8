// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// A button drawn as its text alone, for links and light actions ("Show all",
// "Open Home Assistant ↗"). Set the label's look through `font` and
// `textColor`. Space, Return and Enter press it when it has keyboard focus.
T.AbstractButton {
    id: control

    property color textColor: AppTheme.textPrimary

    padding: 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.fontSizeFootnote

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Accessible.ignored: !visible

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: PlainLabel {
        text: control.text
        font: control.font
        color: control.textColor
        opacity: control.down ? 0.7 : 1
        maximumLineCount: 1
        elide: Text.ElideNone
    }

    FocusRing {
        shown: control.visualFocus
        cornerRadius: AppTheme.labelCornerRadius
    }
}
