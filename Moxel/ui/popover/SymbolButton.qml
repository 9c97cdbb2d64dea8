// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// A button drawn as one symbol alone (clear, dismiss, chevron). It needs a
// name for assistive technology: `accessibleName`, also its tooltip.
T.AbstractButton {
    id: control

    required property string systemName
    property string accessibleName: ""
    property real symbolSize: AppTheme.iconSizeMedium
    property color symbolColor: AppTheme.textTertiary

    padding: AppTheme.spacingXXS
    // Reached with Tab; a click leaves the focus where it is (the clear
    // button disappears with the text it clears, the search field keeps
    // the keys).
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: control.clicked()
    Accessible.ignored: !visible

    PlainToolTip {
        shown: control.hovered
        text: control.accessibleName
    }

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: SymbolIcon {
        name: control.systemName
        size: control.symbolSize
        color: control.symbolColor
        opacity: control.down ? 0.7 : 1
    }

    FocusRing {
        shown: control.visualFocus
        cornerRadius: width / 2
    }
}
