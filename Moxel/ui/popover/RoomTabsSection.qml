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

    // How far down the list shows the section, in the section's own
    // coordinates; the list binds it. The tabs built at once are about what
    // the first screenful shows; the others follow a batch at a time once
    // the popover has been drawn, as far as the list shows and a little
    // beyond, so a home of a hundred rooms opens as fast as one of ten and
    // pays only for the tabs someone scrolls to. The rows not built yet keep
    // their place. Left unbound, every tab is built.
    property real shownBottom: Infinity
    readonly property int tabBatch: PopoverRules.roomTabBatch()
    property int builtTabs: tabBatch

    // The tab of the selected room, or null. It is built now if it was not
    // yet.
    function selectedTab() {
        const tab = builtSelectedTab()
        if (tab || builtTabs >= shownRooms.sourceCount)
            return tab
        // Laid out now, so that the tab can be scrolled to at once.
        buildAllTabs()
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
        running: PopoverRules.wantsMoreRoomTabs(shownRooms.sourceCount, section.builtTabs, grid.y + grid.height,
                                                section.shownBottom)
        onTriggered: section.builtTabs += section.tabBatch
    }

    // Every tab built and laid out now.
    function buildAllTabs() {
        if (builtTabs >= shownRooms.sourceCount)
            return
        builtTabs = shownRooms.sourceCount
        grid.forceLayout()
        section.forceLayout()
        const blocks = section.parent as Column
        if (blocks)
            blocks.forceLayout()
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
            implicitWidth: AppTheme.menuButtonWidth
            implicitHeight: AppTheme.controlHeightS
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
                const properties = {store: section.store, controller: section.controller, opener: menuButton}
                if (!component.createObject(menuButton, properties))
                    console.warn(component.errorString())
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

    // One room's tab: a rounded box with the room's icon and name, read out
    // as a button with its state. It has no input handlers of its own: the
    // grid's pointer and keys reach it through clicked().
    component RoomTab: Rectangle {
        id: tab

        required property int index
        required property string roomId
        required property string name
        required property string iconSystemName
        property bool selected: false
        property bool down: false

        signal clicked

        objectName: "roomTab:" + roomId
        implicitHeight: Math.max(AppTheme.roomTabMinimumHeight, label.implicitHeight + 2 * AppTheme.spacingS)
        height: implicitHeight
        activeFocusOnTab: true
        radius: AppTheme.controlCornerRadius
        color: tab.selected ? AppTheme.withOpacity(AppTheme.amberAccent, 0.22)
                            : AppTheme.withOpacity(AppTheme.surface, tab.down ? 0.1 : 0.06)
        border.width: 1
        border.color: tab.selected ? AppTheme.withOpacity(AppTheme.amberAccent, 0.75)
                                   : AppTheme.withOpacity(AppTheme.surface, 0.12)

        Accessible.role: Accessible.Button
        Accessible.name: name
        Accessible.selected: selected
        Accessible.focusable: true
        Accessible.focused: activeFocus
        Accessible.onPressAction: tab.clicked()

        SymbolIcon {
            x: AppTheme.spacingL
            width: AppTheme.symbolSlotWidth
            anchors.verticalCenter: parent.verticalCenter
            name: tab.iconSystemName
            size: AppTheme.iconSizeMedium
        }

        PlainLabel {
            id: label
            x: AppTheme.spacingL + AppTheme.symbolSlotWidth + AppTheme.spacingS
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

    // A home can have a hundred rooms, and every tab is built with the
    // popover: each is a plain rounded box (no control template, no
    // animations or input handlers of its own) with an icon and a name. The
    // pointer, the keys, the focus ring and the tooltip are the grid's, one
    // each, shared by the tabs.
    Grid {
        id: grid
        objectName: "roomGrid"
        width: parent.width
        columns: section.columns
        columnSpacing: AppTheme.spacingM
        rowSpacing: AppTheme.spacingM

        // The tab the keyboard is on, the one the pointer is over, and the
        // one it holds pressed.
        property RoomTab focusedTab: null
        readonly property RoomTab hoveredTab: hover.hovered ? tabAt(hover.point.position) : null
        readonly property RoomTab pressedTab: press.pressed ? tabAt(press.point.pressPosition) : null

        // The tab the keyboard has just left, while it moves on.
        property RoomTab leftTab: null

        Timer {
            id: forgetLeftTab
            interval: 0
            onTriggered: grid.leftTab = null
        }

        // The keyboard reaching the last tab built builds the others: from
        // the tab before it, it goes on to the next; coming back from the
        // blocks after the grid, it goes on to the last tab of all.
        function reachedTab(tab) {
            if (tab.index !== tabs.count - 1 || section.builtTabs >= shownRooms.sourceCount)
                return
            const fromBefore = grid.leftTab !== null
            section.buildAllTabs()
            if (!fromBefore) {
                grid.enteredFromBelow = tab
                toLastTab.restart()
            }
        }

        // The tab the keyboard came back to from below the grid, while it
        // moves on to the last tab once the focus change is over.
        property RoomTab enteredFromBelow: null

        Timer {
            id: toLastTab
            interval: 0
            onTriggered: {
                const last = tabs.itemAt(tabs.count - 1)
                if (last && grid.focusedTab !== null && grid.focusedTab === grid.enteredFromBelow)
                    last.forceActiveFocus(Qt.BacktabFocusReason)
                grid.enteredFromBelow = null
            }
        }

        // The tab under a point of the grid, or null: the tabs are the
        // grid's only children that are shown and have a size. (Qt 6.4's
        // "as" does not recognise an inline component's objects.)
        function tabAt(position) {
            return grid.childAt(position.x, position.y)
        }

        HoverHandler {
            id: hover
        }

        // A click leaves the keyboard where it was: a tab has it only from
        // the keyboard (or as if from it), and then shows it. A press that
        // ends on another tab chooses neither.
        TapHandler {
            id: press
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: (eventPoint) => {
                const tab = grid.tabAt(eventPoint.position)
                if (tab && tab === grid.tabAt(eventPoint.pressPosition))
                    tab.clicked()
            }
        }

        // The keys a focused tab leaves to its parent.
        Keys.onSpacePressed: (event) => grid.clickFocusedTab(event)
        Keys.onReturnPressed: (event) => grid.clickFocusedTab(event)
        Keys.onEnterPressed: (event) => grid.clickFocusedTab(event)

        function clickFocusedTab(event) {
            event.accepted = grid.focusedTab !== null
            if (grid.focusedTab)
                grid.focusedTab.clicked()
        }

        Repeater {
            id: tabs
            model: shownRooms
            delegate: RoomTab {
                id: roomTab
                width: section.cellWidth
                selected: roomId === section.store.view.selectedRoomId
                down: grid.pressedTab === roomTab
                onClicked: section.controller.selectRoom(roomId)
                onActiveFocusChanged: {
                    if (activeFocus) {
                        grid.focusedTab = roomTab
                        grid.reachedTab(roomTab)
                    } else if (grid.focusedTab === roomTab) {
                        grid.focusedTab = null
                        grid.leftTab = roomTab
                        forgetLeftTab.restart()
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
            text: grid.hoveredTab ? grid.hoveredTab.name : ""
        }
    }

    // The rows of the tabs not built yet keep their place.
    Item {
        objectName: "unbuiltRoomRows"
        width: parent.width
        height: PopoverRules.unbuiltRoomRowsHeight(shownRooms.sourceCount, section.builtTabs, section.columns)
        visible: height > 0
    }
}
