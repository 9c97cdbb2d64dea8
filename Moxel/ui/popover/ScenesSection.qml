// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import Moxel.UI

// "Quick scenes": the expand or collapse button from five scenes on, "Turn
// off lights" while a light is on, and the scene pills two to a row, each
// with its caption (the command's progress or failure, else "Last
// activated" for the active scene).
Column {
    id: section

    required property HomeAssistantStore store
    required property PopoverController controller

    readonly property int sceneCount: shownScenes.sourceCount
    readonly property int visibleCount: PopoverRules.visibleSceneCount(sceneCount, controller.showAllScenes)
    readonly property string expandTitle: PopoverRules.tr.sceneExpandTitle(sceneCount, controller.showAllScenes)
    readonly property real cellWidth: Math.max(0, (width - AppTheme.spacingL) / 2)

    spacing: AppTheme.spacingM

    Item {
        width: parent.width
        height: Math.max(title.implicitHeight, buttons.implicitHeight)

        PlainLabel {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.scenesTitle()
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.DemiBold
            color: AppTheme.textPrimary
            Accessible.role: Accessible.Heading
        }

        Row {
            id: buttons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: AppTheme.spacingL

            PlainTextButton {
                objectName: "expandScenesButton"
                visible: section.expandTitle.length > 0
                text: section.expandTitle
                font.pixelSize: AppTheme.fontSizeFootnote
                font.weight: Font.DemiBold
                textColor: AppTheme.amberText
                onClicked: section.controller.toggleShowAllScenes()
            }

            PlainTextButton {
                objectName: "turnOffLightsButton"
                visible: PopoverRules.offersTurnOffLights(section.store.figures.activeLightsCount)
                text: PopoverRules.tr.turnOffLightsTitle()
                font.pixelSize: AppTheme.fontSizeFootnote
                font.weight: Font.Medium
                textColor: AppTheme.textTertiary
                onClicked: section.controller.turnOffAllLights()
            }
        }
    }

    // Only the shown scenes get a pill, so a home of hundreds of scenes costs
    // four pills while collapsed.
    LeadingRowsModel {
        id: shownScenes
        // The store's list models derive from a class template, which Qt 6.4's
        // type registration cannot describe to the linter.
        sourceModel: section.store.scenes // qmllint disable type
        limit: section.visibleCount
    }

    Grid {
        objectName: "sceneGrid"
        width: parent.width
        columns: 2
        columnSpacing: AppTheme.spacingL
        rowSpacing: AppTheme.spacingM

        Repeater {
            model: shownScenes

            delegate: Column {
                id: cell

                required property string entityId
                required property string name
                required property string iconSystemName
                required property bool isActive
                required property string commandStatusLabel

                objectName: "sceneCell:" + entityId
                width: section.cellWidth
                z: pill.isHovered ? 100 : 1
                spacing: AppTheme.spacingXS

                ScenePillCard {
                    id: pill
                    objectName: "scenePill:" + cell.entityId
                    width: parent.width
                    sceneName: cell.name
                    iconName: cell.iconSystemName
                    isActive: cell.isActive
                    onClicked: section.controller.activateScene(cell.entityId)
                }

                PlainLabel {
                    objectName: "sceneCaption"
                    visible: text.length > 0
                    width: parent.width
                    text: PopoverRules.tr.sceneCaption(cell.commandStatusLabel, cell.isActive)
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.fontSizeCaption
                    color: AppTheme.textTertiary
                }
            }
        }
    }
}
