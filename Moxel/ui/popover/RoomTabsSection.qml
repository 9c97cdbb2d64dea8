// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// "Rooms": a menu that switches the selected room's devices on or off, and a
// grid of room buttons, as many equal columns as fit, the selected one
// (compared by id) highlighted. Choosing a room selects it in the store.
Column {
    id: section

    required property HomeAssistantStore store
    // Changes ease in while motion is wanted and the popover is seen.
    readonly property bool eases: AppTheme.animationsEnabled && Window.visibility !== Window.Hidden
    required property PopoverController controller

    readonly property int columns: PopoverRules.roomColumns(width)
    readonly property real cellWidth: Math.max(0, (width - (columns - 1) * AppTheme.spacingM) / columns)

    spacing: AppTheme.spacingM

    // The tab of the selected room, or null.
    function selectedTab() {
        for (let i = 0; i < tabs.count; ++i) {
            const tab = tabs.itemAt(i)
            if (tab && tab.selected)
                return tab
        }
        return null
    }

    Item {
        width: parent.width
        height: Math.max(title.implicitHeight, menuButton.implicitHeight)

        PlainLabel {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.roomsTitle()
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.DemiBold
            color: AppTheme.textTertiary
            Accessible.role: Accessible.Heading
        }

        T.AbstractButton {
            id: menuButton
            objectName: "roomMenuButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 28
            implicitHeight: 22
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true

            Accessible.role: Accessible.ButtonMenu
            Accessible.name: PopoverRules.tr.roomMenuAccessibilityLabel(section.store.view.selectedRoom)
            Accessible.onPressAction: menuButton.clicked()
            Keys.onReturnPressed: menuButton.clicked()
            Keys.onEnterPressed: menuButton.clicked()
            Keys.onSpacePressed: menuButton.clicked()

            // Built when it opens, gone when it closes.
            onClicked: {
                const menu = roomMenuComponent.createObject(menuButton)
                menu.closed.connect(menu.destroy)
                menu.popup(menuButton, menuButton.width - menu.width, menuButton.height)
            }

            contentItem: SymbolIcon {
                name: "ellipsis.circle"
                size: AppTheme.iconSizeLarge
                color: menuButton.hovered || menuButton.down ? AppTheme.textSecondary : AppTheme.textTertiary
            }

            FocusRing {
                shown: menuButton.visualFocus
                cornerRadius: AppTheme.buttonCornerRadius
            }
        }

        Component {
            id: roomMenuComponent

            PlainMenu {
                objectName: "roomMenu"

                PlainMenuItem {
                    objectName: "roomTurnOnItem"
                    text: PopoverRules.tr.roomTurnOnTitle(section.store.view.selectedRoom)
                    onTriggered: section.controller.setSelectedRoomPower(true)
                }

                PlainMenuItem {
                    objectName: "roomTurnOffItem"
                    text: PopoverRules.tr.roomTurnOffTitle(section.store.view.selectedRoom)
                    onTriggered: section.controller.setSelectedRoomPower(false)
                }
            }
        }
    }

    // A home can have a hundred rooms, and every tab is built with the
    // popover: each is kept to a button, its background, an icon and a name.
    // The focus ring and the tooltip are one each, shared by the tabs.
    Grid {
        id: grid
        objectName: "roomGrid"
        width: parent.width
        columns: section.columns
        columnSpacing: AppTheme.spacingM
        rowSpacing: AppTheme.spacingM

        // The tab the keyboard is on, and the one the pointer is over.
        property T.AbstractButton focusedTab: null
        property T.AbstractButton hoveredTab: null

        // Return and Enter press the focused tab (Space does by itself).
        Keys.onReturnPressed: (event) => grid.pressFocusedTab(event)
        Keys.onEnterPressed: (event) => grid.pressFocusedTab(event)

        function pressFocusedTab(event) {
            if (grid.focusedTab && grid.focusedTab.activeFocus)
                grid.focusedTab.clicked()
            else
                event.accepted = false
        }

        Repeater {
            id: tabs
            // The store's list models derive from a class template, which Qt
            // 6.4's type registration cannot describe to the linter.
            model: section.store.rooms // qmllint disable type

            delegate: T.AbstractButton {
                id: tab

                required property string roomId
                required property string name
                required property string iconSystemName

                readonly property bool selected: roomId === section.store.view.selectedRoomId

                objectName: "roomTab:" + roomId
                width: section.cellWidth
                implicitHeight: Math.max(44, implicitContentHeight + 2 * AppTheme.spacingS)
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                text: name
                checkable: false

                Accessible.role: Accessible.Button
                Accessible.name: name
                Accessible.selected: selected
                Accessible.onPressAction: tab.clicked()

                onClicked: section.controller.selectRoom(roomId)
                onVisualFocusChanged: {
                    if (visualFocus)
                        grid.focusedTab = tab
                    else if (grid.focusedTab === tab)
                        grid.focusedTab = null
                }
                onHoveredChanged: {
                    if (hovered)
                        grid.hoveredTab = tab
                    else if (grid.hoveredTab === tab)
                        grid.hoveredTab = null
                }

                background: Rectangle {
                    radius: AppTheme.controlCornerRadius
                    color: tab.selected ? AppTheme.withOpacity(AppTheme.amberAccent, 0.22)
                                        : AppTheme.withOpacity(AppTheme.surface, tab.down ? 0.1 : 0.06)
                    border.width: 1
                    border.color: tab.selected ? AppTheme.withOpacity(AppTheme.amberAccent, 0.75)
                                               : AppTheme.withOpacity(AppTheme.surface, 0.12)

                    // A new room (a click, a digit) moves the highlight with
                    // a short ease, when someone can see it.
                    Behavior on color {
                        enabled: section.eases
                        ColorAnimation { duration: AppTheme.duration(0.25); easing.type: Easing.InOutQuad }
                    }
                    Behavior on border.color {
                        enabled: section.eases
                        ColorAnimation { duration: AppTheme.duration(0.25); easing.type: Easing.InOutQuad }
                    }
                }

                contentItem: Row {
                    leftPadding: AppTheme.spacingL
                    rightPadding: AppTheme.spacingL
                    spacing: AppTheme.spacingS

                    SymbolIcon {
                        width: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: tab.iconSystemName
                        size: AppTheme.iconSizeMedium
                    }

                    PlainLabel {
                        width: parent.width - x - parent.rightPadding
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.name
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        font.pixelSize: AppTheme.fontSizeCallout
                        font.weight: tab.selected ? Font.DemiBold : Font.Medium
                    }
                }
            }
        }

        FocusRing {
            parent: grid.focusedTab ? grid.focusedTab as Item : grid as Item
            shown: grid.focusedTab !== null
            cornerRadius: AppTheme.controlCornerRadius
        }

        // The room's name as it is, never as markup.
        PlainToolTip {
            parent: grid.hoveredTab ? grid.hoveredTab as Item : grid as Item
            shown: grid.hoveredTab !== null
            text: grid.hoveredTab ? grid.hoveredTab.text : ""
        }
    }
}
