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
    leftPadding: AppTheme.spacingL
    rightPadding: AppTheme.spacingL
    topPadding: AppTheme.spacingM
    bottomPadding: AppTheme.spacingM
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
            cornerRadius: AppTheme.cardCornerRadius
            blurRadius: 8
            offsetY: 3
            color: Qt.rgba(0.58, 0.35, 0.85, 0.32)
        }

        GlassCard {
            anchors.fill: parent
            cornerRadius: AppTheme.cardCornerRadius
            lineWidth: 1.2
            fill: AppTheme.withOpacity(AppTheme.surface, pill.down ? 0.1 : 0.06)
            borderColor: AppTheme.withOpacity(AppTheme.surface, 0.1)
            fillGradient: pill.isActive ? AppTheme.activeSceneFill : null
            borderGradient: pill.isActive ? AppTheme.activeSceneBorder : null
        }

        FocusRing {
            shown: pill.visualFocus
            cornerRadius: AppTheme.cardCornerRadius
        }
    }

    contentItem: Row {
        spacing: AppTheme.spacingM

        Rectangle {
            width: AppTheme.roundButtonSize
            height: AppTheme.roundButtonSize
            radius: width / 2
            anchors.verticalCenter: parent.verticalCenter
            color: AppTheme.withOpacity(AppTheme.surface, pill.isActive ? 0.22 : 0.08)

            SymbolIcon {
                anchors.centerIn: parent
                name: pill.iconName
                size: AppTheme.iconSizeLarge
                color: pill.isActive ? "white" : AppTheme.textSecondary
            }
        }

        TruncatedTextWithPopover {
            objectName: "sceneName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, pill.availableWidth - AppTheme.roundButtonSize - AppTheme.spacingM)
            displayText: pill.sceneName
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.fontSizeCallout
            font.weight: Font.DemiBold
            foregroundColor: AppTheme.textPrimary
            isParentHovered: pill.isHovered
            accessibleText: false // the pill names the scene
        }
    }
}
