// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Moxel.UI

// "Rooms": a menu that switches the selected room's devices on or off, and a
// grid of room buttons, as many equal columns as fit, the selected one
// (compared by id) highlighted. Choosing a room selects it in the store.
Column {
    id: section

    required property HomeAssistantStore store
    required property PopoverController controller

    readonly property int columns: PopoverRules.roomColumns(width)
    readonly property real cellWidth: Math.max(0, (width - (columns - 1) * 8) / columns)

    spacing: 8

    Item {
        width: parent.width
        height: Math.max(title.implicitHeight, menuButton.implicitHeight)

        PlainLabel {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: PopoverRules.tr.roomsTitle()
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.withOpacity(AppTheme.text, 0.55)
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
            Accessible.name: PopoverRules.tr.roomMenuAccessibilityLabel(section.store.selectedRoom)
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
                size: 14
                color: AppTheme.withOpacity(AppTheme.text, menuButton.hovered || menuButton.down ? 0.85 : 0.6)
            }

            FocusRing {
                shown: menuButton.visualFocus
                cornerRadius: 6
            }
        }

        Component {
            id: roomMenuComponent

            Menu {
                objectName: "roomMenu"

                PlainMenuItem {
                    objectName: "roomTurnOnItem"
                    text: PopoverRules.tr.roomTurnOnTitle(section.store.selectedRoom)
                    onTriggered: section.controller.setSelectedRoomPower(true)
                }

                PlainMenuItem {
                    objectName: "roomTurnOffItem"
                    text: PopoverRules.tr.roomTurnOffTitle(section.store.selectedRoom)
                    onTriggered: section.controller.setSelectedRoomPower(false)
                }
            }
        }
    }

    Grid {
        objectName: "roomGrid"
        width: parent.width
        columns: section.columns
        columnSpacing: 8
        rowSpacing: 8

        Repeater {
            model: section.store.rooms

            delegate: T.AbstractButton {
                id: tab

                required property string roomId
                required property string name
                required property string iconSystemName

                readonly property bool selected: roomId === section.store.selectedRoomId

                objectName: "roomTab:" + roomId
                width: section.cellWidth
                implicitHeight: Math.max(44, tabContent.implicitHeight + 12)
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                text: name
                checkable: false

                Accessible.role: Accessible.Button
                Accessible.name: name
                Accessible.selected: selected
                Accessible.onPressAction: tab.clicked()
                Keys.onReturnPressed: tab.clicked()
                Keys.onEnterPressed: tab.clicked()

                PlainToolTip {
                    shown: tab.hovered
                    text: tab.name
                }

                onClicked: section.controller.selectRoom(roomId)

                background: Rectangle {
                    radius: 10
                    color: tab.selected ? AppTheme.withOpacity(AppTheme.amberAccent, 0.22)
                                        : AppTheme.withOpacity(AppTheme.surface, tab.down ? 0.1 : 0.06)
                    border.width: 1
                    border.color: tab.selected ? AppTheme.withOpacity(AppTheme.amberAccent, 0.75)
                                               : AppTheme.withOpacity(AppTheme.surface, 0.12)

                    FocusRing {
                        shown: tab.visualFocus
                        cornerRadius: 10
                    }
                }

                contentItem: Item {
                    Row {
                        id: tabContent
                        x: 10
                        width: parent.width - 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 7

                        SymbolIcon {
                            width: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: tab.iconSystemName
                            size: 12
                        }

                        PlainLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            width: tabContent.width - x
                            text: tab.name
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            font.pixelSize: 12
                            font.weight: tab.selected ? Font.DemiBold : Font.Medium
                        }
                    }
                }
            }
        }
    }
}
