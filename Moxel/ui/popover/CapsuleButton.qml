// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// The update banner's amber capsule: a symbol and a short text in black.
T.AbstractButton {
    id: control

    required property string systemName

    leftPadding: AppTheme.spacingS
    rightPadding: AppTheme.spacingS
    topPadding: AppTheme.spacingXXS
    bottomPadding: AppTheme.spacingXXS
    focusPolicy: Qt.StrongFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Accessible.ignored: !visible

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Row {
        spacing: AppTheme.spacingXXS

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: control.systemName
            size: AppTheme.iconSizeSmall
            color: "black"
        }

        PlainLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeCaption
            font.weight: Font.Bold
            color: "black"
        }
    }

    background: Rectangle {
        radius: height / 2
        color: control.down ? Qt.darker(AppTheme.amberAccent, 1.15) : AppTheme.amberAccent

        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.radius
        }
    }
}
