// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// The popover's bordered push button: a small rounded button with a text, a
// symbol, or both. `prominent` gives the amber look of the button a dialog
// confirms with. Space, Return and Enter press it when it has keyboard focus.
T.Button {
    id: control

    property string systemName: ""
    property bool prominent: false

    leftPadding: text.length > 0 ? AppTheme.spacingL : AppTheme.spacingS
    rightPadding: text.length > 0 ? AppTheme.spacingL : AppTheme.spacingS
    topPadding: AppTheme.spacingXS
    bottomPadding: AppTheme.spacingXS
    spacing: AppTheme.spacingXS
    focusPolicy: Qt.StrongFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(AppTheme.controlHeightS, implicitContentHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Accessible.ignored: !visible

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Row {
        spacing: control.spacing

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.systemName.length > 0
            name: control.systemName
            size: AppTheme.iconSizeMedium
            color: control.prominent ? Qt.rgba(0, 0, 0, 0.85) : AppTheme.textSecondary
        }

        PlainLabel {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text.length > 0
            text: control.text
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeCallout
            font.weight: Font.Medium
            color: control.prominent ? Qt.rgba(0, 0, 0, 0.85) : AppTheme.textPrimary
        }
    }

    background: Rectangle {
        radius: AppTheme.buttonCornerRadius
        color: control.prominent
               ? (control.down ? Qt.darker(AppTheme.amberAccent, 1.15) : AppTheme.amberAccent)
               : AppTheme.withOpacity(AppTheme.surface, control.down ? 0.2 : 0.12)
        border.width: 1
        border.color: control.prominent ? Qt.darker(AppTheme.amberAccent, 1.2)
                                        : AppTheme.withOpacity(AppTheme.surface, 0.14)

        FocusRing {
            shown: control.visualFocus
            cornerRadius: AppTheme.buttonCornerRadius
        }
    }
}
