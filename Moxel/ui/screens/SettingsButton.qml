// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// The settings window's push button: a text, a symbol, or both. `prominent`
// is the amber button of the window's main action, `destructive` draws its
// text in red. A symbol-only button names itself through `accessibleName`
// and explains itself in a tooltip. Space, Return and Enter press it when it
// has the keyboard focus.
T.Button {
    id: control

    property string systemName: ""
    property bool prominent: false
    property bool destructive: false
    property string accessibleName: text
    property string toolTipText: ""
    property bool toolTipShown: hovered
    // The widest the label may grow before it is cut with an ellipsis.
    property real maximumLabelWidth: 10000

    leftPadding: text.length > 0 ? AppTheme.spacingXL : AppTheme.symbolButtonPadding
    rightPadding: text.length > 0 ? AppTheme.spacingXL : AppTheme.symbolButtonPadding
    topPadding: AppTheme.spacingXS
    bottomPadding: AppTheme.spacingXS
    spacing: AppTheme.spacingS
    focusPolicy: Qt.StrongFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(AppTheme.controlHeightL, implicitContentHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.description: toolTipText
    Accessible.onPressAction: control.clicked()

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    readonly property color foreground: prominent ? Qt.rgba(0, 0, 0, 0.85)
                                                  : destructive ? AppTheme.dangerRed
                                                                : AppTheme.textPrimary

    contentItem: Row {
        spacing: control.spacing
        opacity: control.enabled ? 1 : 0.45

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.systemName.length > 0
            name: control.systemName
            size: AppTheme.iconSizeLarge
            color: control.foreground
        }

        PlainLabel {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text.length > 0
            width: Math.min(implicitWidth, control.maximumLabelWidth)
            text: control.text
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.Medium
            color: control.foreground
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        radius: AppTheme.buttonCornerRadius
        color: control.prominent
               ? (control.down ? Qt.darker(AppTheme.amberAccent, 1.15) : AppTheme.amberAccent)
               : AppTheme.withOpacity(AppTheme.surface, control.down ? 0.2 : (control.hovered ? 0.14 : 0.1))
        border.width: 1
        border.color: control.prominent ? Qt.darker(AppTheme.amberAccent, 1.2)
                                        : AppTheme.withOpacity(AppTheme.surface, 0.16)
        opacity: control.enabled ? 1 : 0.5

        FocusRing {
            shown: control.visualFocus
            cornerRadius: AppTheme.buttonCornerRadius
        }
    }

    PlainToolTip {
        text: control.toolTipText
        shown: control.toolTipShown
    }
}
