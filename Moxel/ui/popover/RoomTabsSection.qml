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
    required property PopoverController controller

    readonly property int columns: PopoverRules.roomColumns(width)
    readonly property real cellWidth: Math.max(0, (width - (columns - 1) * AppTheme.spacingM) / columns)

    spacing: AppTheme.spacingM

    // The tabs built at once: about what the first screenful shows. The
    // others follow a batch at a time once the popover has been drawn (or
    // while it waits hidden), so a home of a hundred rooms opens as fast as
    // one of ten.
    readonly property int tabBatch: 24
    property int builtTabs: tabBatch

    // The tab of the selected room, or null. It is built now if it was not
    // yet.
    function selectedTab() {
        const tab = builtSelectedTab()
        if (tab || builtTabs >= shownRooms.sourceCount)
            return tab
        builtTabs = shownRooms.sourceCount
        // Laid out now, so that the tab can be scrolled to at once.
        grid.forceLayout()
        section.forceLayout()
        const blocks = section.parent as Column
        if (blocks)
            blocks.forceLayout()
        return builtSelectedTab()
    }

    function builtSelectedTab() {
        for (let i = 0; i < tabs.count; ++i) {
            const tab = tabs.itemAt(i)
            if (tab && tab.selected)
                return tab
        }
        return null
    }

    LeadingRowsModel {
        id: shownRooms
        // The store's list models derive from a class template, which Qt
        // 6.4's type registration cannot describe to the linter.
        sourceModel: section.store.rooms // qmllint disable type
        limit: section.builtTabs
    }

    Timer {
        interval: 0
        repeat: true
        running: section.builtTabs < shownRooms.sourceCount
        onTriggered: section.builtTabs += section.tabBatch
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

            // Built when it opens, gone when it closes. Its file is loaded by
            // its address, so the controls it is made of are loaded only when
            // a menu first opens.
            onClicked: {
                const component = Qt.createComponent(Qt.resolvedUrl("RoomMenu.qml"))
                const menu = component.createObject(menuButton, {
                    store: section.store,
                    controller: section.controller
                })
                if (!menu) {
                    console.warn(component.errorString())
                    return
                }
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
    }

    // A home can have a hundred rooms, and every tab is built with the
    // popover: each is a plain item (no control template, no animations of
    // its own) with a background, an icon and a name. The focus ring and the
    // tooltip are one each, shared by the tabs.
    Grid {
        id: grid
        objectName: "roomGrid"
        width: parent.width
        columns: section.columns
        columnSpacing: AppTheme.spacingM
        rowSpacing: AppTheme.spacingM

        // The tab the keyboard is on, and the one the pointer is over.
        property Item focusedTab: null
        property Item hoveredTab: null
        property string hoveredName

        Repeater {
            id: tabs
            model: shownRooms

            delegate: Item {
                id: tab

                required property string roomId
                required property string name
                required property string iconSystemName

                readonly property bool selected: roomId === section.store.view.selectedRoomId
                readonly property bool down: press.pressed

                signal clicked

                objectName: "roomTab:" + roomId
                width: section.cellWidth
                implicitHeight: Math.max(44, label.implicitHeight + 2 * AppTheme.spacingS)
                height: implicitHeight
                activeFocusOnTab: true

                Accessible.role: Accessible.Button
                Accessible.name: name
                Accessible.selected: selected
                Accessible.focusable: true
                Accessible.focused: activeFocus
                Accessible.onPressAction: tab.clicked()

                Keys.onSpacePressed: tab.clicked()
                Keys.onReturnPressed: tab.clicked()
                Keys.onEnterPressed: tab.clicked()

                onClicked: section.controller.selectRoom(roomId)
                // A click leaves the keyboard where it was: a tab has it only
                // from the keyboard (or as if from it), and then shows it.
                onActiveFocusChanged: {
                    if (activeFocus)
                        grid.focusedTab = tab
                    else if (grid.focusedTab === tab)
                        grid.focusedTab = null
                }

                HoverHandler {
                    onHoveredChanged: {
                        if (hovered) {
                            grid.hoveredTab = tab
                            grid.hoveredName = tab.name
                        } else if (grid.hoveredTab === tab)
                            grid.hoveredTab = null
                    }
                }

                TapHandler {
                    id: press
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: tab.clicked()
                }

                Rectangle {
                    anchors.fill: parent
                    radius: AppTheme.controlCornerRadius
                    color: tab.selected ? AppTheme.withOpacity(AppTheme.amberAccent, 0.22)
                                        : AppTheme.withOpacity(AppTheme.surface, tab.down ? 0.1 : 0.06)
                    border.width: 1
                    border.color: tab.selected ? AppTheme.withOpacity(AppTheme.amberAccent, 0.75)
                                               : AppTheme.withOpacity(AppTheme.surface, 0.12)
                }

                SymbolIcon {
                    x: AppTheme.spacingL
                    width: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: tab.iconSystemName
                    size: AppTheme.iconSizeMedium
                }

                PlainLabel {
                    id: label
                    x: AppTheme.spacingL + 16 + AppTheme.spacingS
                    width: parent.width - x - AppTheme.spacingL
                    anchors.verticalCenter: parent.verticalCenter
                    text: tab.name
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    font.pixelSize: AppTheme.fontSizeCallout
                    font.weight: tab.selected ? Font.DemiBold : Font.Medium
                    // The tab itself is read out, with its state.
                    Accessible.ignored: true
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
            text: grid.hoveredTab ? grid.hoveredName : ""
        }
    }
}
