// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// One scene as a pill: its symbol in a circle and its name, cut to one line
// with the whole name in a bubble while the pointer is over the pill. The
// active scene wears the amber-to-violet gradient and a glow. The action is
// the clicked() signal.
T.AbstractButton {
    id: pill

    required property string sceneName
    required property string iconName
    required property bool isActive

    readonly property bool isHovered: hovered

    z: isHovered ? 100 : 1
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 9
    bottomPadding: 9
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    text: sceneName

    Accessible.role: Accessible.Button
    Accessible.name: PopoverRules.tr.sceneAccessibilityLabel(sceneName)
    Accessible.description: PopoverRules.tr.sceneAccessibilityValue(isActive) + ". "
                            + PopoverRules.tr.sceneAccessibilityHint()
    Accessible.onPressAction: pill.clicked()
    Keys.onReturnPressed: pill.clicked()
    Keys.onEnterPressed: pill.clicked()

    background: Item {
        RoundedShadow {
            anchors.fill: parent
            anchors.margins: -margin
            visible: pill.isActive
            cornerRadius: 13
            blurRadius: 8
            offsetY: 3
            color: Qt.rgba(0.58, 0.35, 0.85, 0.32)
        }

        GlassCard {
            anchors.fill: parent
            cornerRadius: 13
            lineWidth: 1.2
            fill: AppTheme.withOpacity(AppTheme.surface, pill.down ? 0.1 : 0.06)
            borderColor: AppTheme.withOpacity(AppTheme.surface, 0.1)
            fillGradient: pill.isActive ? AppTheme.activeSceneFill : null
            borderGradient: pill.isActive ? AppTheme.activeSceneBorder : null
        }

        FocusRing {
            shown: pill.visualFocus
            cornerRadius: 13
        }
    }

    contentItem: Row {
        spacing: 9

        Rectangle {
            width: 32
            height: 32
            radius: 16
            anchors.verticalCenter: parent.verticalCenter
            color: AppTheme.withOpacity(AppTheme.surface, pill.isActive ? 0.22 : 0.08)

            SymbolIcon {
                anchors.centerIn: parent
                name: pill.iconName
                size: 13
                color: pill.isActive ? "white" : AppTheme.withOpacity(AppTheme.text, 0.78)
            }
        }

        TruncatedTextWithPopover {
            objectName: "sceneName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, pill.availableWidth - 32 - 9)
            displayText: pill.sceneName
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            foregroundColor: AppTheme.withOpacity(AppTheme.text, pill.isActive ? 1.0 : 0.88)
            isParentHovered: pill.isHovered
            accessibleText: false // the pill names the scene
        }
    }
}
