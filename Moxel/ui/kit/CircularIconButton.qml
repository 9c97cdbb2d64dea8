// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// A round button (AppTheme.roundButtonSize across) showing one symbol. `helpText` is its tooltip and
// its name for assistive technology; `isHighlighted` gives a stronger fill
// for a button whose function is on. The action is the clicked() signal.
// Space, Return and Enter press it when it has keyboard focus.
T.AbstractButton {
    id: control

    required property string systemName
    required property bool isHighlighted
    required property string helpText

    implicitWidth: AppTheme.roundButtonSize
    implicitHeight: AppTheme.roundButtonSize
    padding: 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: helpText
    display: T.AbstractButton.IconOnly

    Accessible.role: Accessible.Button
    Accessible.name: helpText
    Accessible.onPressAction: control.clicked()
    Accessible.ignored: !visible

    PlainToolTip {
        shown: control.hovered
        text: control.helpText
    }

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Item {
        implicitWidth: AppTheme.roundButtonSize
        implicitHeight: AppTheme.roundButtonSize

        Rectangle {
            objectName: "circleFill"
            anchors.fill: parent
            radius: width / 2
            color: AppTheme.withOpacity(AppTheme.surface, control.isHighlighted ? 0.2 : 0.08)
        }

        Rectangle {
            x: -0.5
            y: -0.5
            width: parent.width + 1
            height: parent.height + 1
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.1)
        }

        FocusRing {
            shown: control.visualFocus
            cornerRadius: AppTheme.roundButtonSize / 2
        }
    }

    contentItem: SymbolIcon {
        name: control.systemName
        size: AppTheme.iconSizeLarge
        color: AppTheme.textSecondary
    }
}
