// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// The scrolling dashboard between the header and the footer, as one list:
// the blocks above the devices (demo card, connection and update banners,
// search, room tabs, the devices title) are its header, the device grid's
// rows its delegates, and the scenes its footer. Only the rows in view (and
// a little beyond) exist, so a room or a search result of thousands of
// devices costs what a screenful does.
ListView {
    id: dashboard

    required property HomeAssistantStore store
    required property PopoverController controller

    // The width the blocks and rows are laid out in.
    readonly property real contentColumnWidth: Math.max(0, width - leftMargin - rightMargin)
    // What holds the list with the popover's header above it and its footer
    // below: Tab and Shift+Tab go through all of it in reading order.
    property Item keyScope: null
    // The room tabs in the header, once it is built.
    property RoomTabsSection roomTabs: null

    objectName: "dashboardList"
    clip: true
    leftMargin: AppTheme.spacingXXL
    rightMargin: AppTheme.spacingXXL
    topMargin: AppTheme.spacingXXL
    bottomMargin: AppTheme.spacingXXL
    spacing: AppTheme.spacingL
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: false
    activeFocusOnTab: false
    // No current row: a list would hand its current row the keyboard each
    // time the rows change, taking it from the search field in the header.
    currentIndex: -1
    reuseItems: false
    // About one row of cards built ahead beyond each edge: a screenful is
    // what a large room costs.
    cacheBuffer: 120

    model: DeviceGridModel {
        id: grid
        objectName: "deviceGrid"
        sourceModel: dashboard.store.filteredDevices
        serverURLString: dashboard.store.serverURLString
    }

    T.ScrollBar.vertical: PlainScrollBar {}

    // The pointer over the list while the popover shows it: what lies under
    // it must stay where it is (the banners' room above holds still).
    readonly property bool pointerRests: pointerOver.hovered && visible && Window.visibility !== Window.Hidden

    HoverHandler {
        id: pointerOver
    }

    // The blocks above the grid grow upwards when they change (a banner
    // appears, the rooms arrive): a list shown from its top stays at its top.
    property real previousOriginY: 0
    Component.onCompleted: previousOriginY = originY
    onOriginYChanged: {
        if (contentY <= previousOriginY - topMargin + 0.5)
            contentY = originY - topMargin
        previousOriginY = originY
    }

    // Keeps the item with the keyboard focus in view as Tab moves through
    // the dashboard.
    FocusScroller {
        id: focusScroller
        flickable: dashboard
        margin: AppTheme.spacingM
    }

    // Tab and Shift+Tab in reading order: the popover's header, the blocks
    // above the grid, then row after row, then the scenes, then the
    // popover's footer. The list builds only the rows near the view, and
    // builds them in any order as it scrolls, so Qt's own focus chain would
    // skip rows that do not exist yet or take them out of order; the keys go
    // block by block here instead, building the next row as they reach it.
    // The keys are left alone outside `keyScope` (a dialog, a menu, the
    // detail page).
    TabKeys {
        item: dashboard
        enabled: dashboard.visible && dashboard.keyScope !== null
                 && dashboard.isInside(dashboard.Window.activeFocusItem, dashboard.keyScope)
        onPressed: (forward) => dashboard.moveFocus(forward)
    }

    function isInside(item, container) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === container)
                return true
        }
        return false
    }

    // The place of `item` in reading order: -1 in the blocks above the grid,
    // the row's index, `count` in the scenes below; undefined elsewhere.
    function placeOf(item) {
        if (isInside(item, headerItem))
            return -1
        if (isInside(item, footerItem))
            return count
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor.parent === contentItem)
                return ancestor.index
        }
        return undefined
    }

    // The first or last control inside `container` that takes the keyboard.
    function edgeControl(container, first) {
        if (!container)
            return null
        let found = null
        let item = container.nextItemInFocusChain(true)
        for (let steps = 0; item && item !== container && isInside(item, container) && steps < 500; ++steps) {
            if (first)
                return item
            found = item
            item = item.nextItemInFocusChain(true)
        }
        return found
    }

    function controlAt(place, first) {
        if (place === -1)
            return edgeControl(headerItem, first)
        if (place === count)
            return edgeControl(footerItem, first)
        positionViewAtIndex(place, ListView.Contain)
        return edgeControl(itemAtIndex(place), first)
    }

    function moveFocus(forward) {
        const current = Window.activeFocusItem
        if (!current)
            return
        const reason = forward ? Qt.TabFocusReason : Qt.BacktabFocusReason
        const next = current.nextItemInFocusChain(forward)
        const place = placeOf(current)
        if (place === undefined) {
            // Around the list: Qt's chain, which enters the list at its
            // first block going forward and at its last going back.
            if (!next || !isInside(next, dashboard)) {
                if (next && next !== current)
                    next.forceActiveFocus(reason)
                return
            }
            if (focusFrom(forward ? -1 : count, forward, reason))
                return
        } else {
            const block = place === -1 ? headerItem : place === count ? footerItem : itemAtIndex(place)
            if (next && next !== current && isInside(next, block)) {
                next.forceActiveFocus(reason)
                return
            }
            if (focusFrom(place + (forward ? 1 : -1), forward, reason))
                return
        }
        // Out of the list: the first control beyond it that way.
        let beyond = next
        for (let steps = 0; beyond && isInside(beyond, dashboard) && steps < 5000; ++steps)
            beyond = beyond.nextItemInFocusChain(forward)
        if (beyond && beyond !== current)
            beyond.forceActiveFocus(reason)
    }

    // The first control that way from the block at `place` on, which gets
    // the keyboard; false when the list has none there.
    function focusFrom(place, forward, reason) {
        for (let other = place; other >= -1 && other <= count; other += forward ? 1 : -1) {
            const control = controlAt(other, forward)
            if (control) {
                control.forceActiveFocus(reason)
                return true
            }
        }
        return false
    }

    // Up and Down between cards: the card in `column` of row `index`.
    function focusCard(index, column) {
        if (index < 0 || index >= count)
            return
        positionViewAtIndex(index, ListView.Contain)
        const row = itemAtIndex(index) as DeviceGridRow
        if (row)
            row.focusCard(column)
    }

    // The selected room's tab in view, as the popover opens.
    function revealSelectedRoom() {
        const tab = roomTabs ? roomTabs.selectedTab() : null
        if (tab)
            focusScroller.reveal(tab)
    }

    // The blocks above the grid and the scenes below it come through
    // loaders: while the popover is built ahead of its showing they are
    // built in slices of their own after the list (a loader's content is
    // incubated when the build around it is), at once otherwise. Until the
    // blocks are there the header stands in a screen high, so the list
    // builds no rows that the blocks then push out of view.
    // The header, the rows and the footer reach this file's ids unqualified:
    // Qt 6.4 cannot build a component bound to the file (pragma
    // ComponentBehavior: Bound) from a list view or a Loader.
    // qmllint disable unqualified
    header: Loader {
        height: item ? (item as Item).implicitHeight : dashboard.height
        sourceComponent: Column {
            id: blocks
            width: dashboard.contentColumnWidth
            spacing: AppTheme.spacingXL
            bottomPadding: grid.deviceCount > 0 ? AppTheme.spacingM : 0

            // The banners come and go on their own: the connection drops
            // and returns, an update is found, downloaded and staged. While
            // the pointer rests over the list the room they take holds
            // still, so that nothing below them moves under it: a banner
            // that comes shows once the pointer leaves, and one that goes
            // leaves its room empty until then.
            Item {
                id: bannerSlot
                objectName: "bannerSlot"
                width: parent.width
                height: steadyHeight
                visible: height > 0
                clip: true

                property real steadyHeight: 0
                // What the banners due take, from each banner's own height:
                // the column does not lay them out while the slot is hidden.
                readonly property real wantedHeight: {
                    const sections = dashboard.controller.sections
                    const heights = []
                    if (sections.demoCard)
                        heights.push(demoCard.implicitHeight)
                    if (sections.connectionBanner)
                        heights.push(connectionBanner.implicitHeight)
                    if (sections.updateBanner)
                        heights.push(updateBanner.implicitHeight)
                    let total = Math.max(0, heights.length - 1) * banners.spacing
                    for (const height of heights)
                        total += height
                    return total
                }

                Binding {
                    target: bannerSlot
                    property: "steadyHeight"
                    when: !dashboard.pointerRests
                    value: bannerSlot.wantedHeight
                    restoreMode: Binding.RestoreNone
                }

                Column {
                    id: banners
                    width: parent.width
                    spacing: AppTheme.spacingXL

                    DemoCard {
                        id: demoCard
                        objectName: "demoCard"
                        visible: dashboard.controller.sections.demoCard
                        width: parent.width
                        controller: dashboard.controller
                    }

                    ConnectionBanner {
                        id: connectionBanner
                        objectName: "connectionBanner"
                        visible: dashboard.controller.sections.connectionBanner
                        width: parent.width
                        store: dashboard.store
                        controller: dashboard.controller
                    }

                    UpdateBannerView {
                        id: updateBanner
                        objectName: "updateBanner"
                        visible: dashboard.controller.sections.updateBanner
                        width: parent.width
                        controller: dashboard.controller
                    }
                }
            }

            Loader {
                objectName: "searchSection"
                active: dashboard.controller.sections.searchField
                visible: active
                width: parent.width
                sourceComponent: SearchFieldSection {
                    width: parent ? parent.width : 0
                    store: dashboard.store
                    controller: dashboard.controller
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.withOpacity(AppTheme.surface, 0.09)
            }

            RoomTabsSection {
                objectName: "roomTabs"
                width: parent.width
                shownBottom: dashboard.contentY + dashboard.height
                             - (dashboard.headerItem ? dashboard.headerItem.y : 0) - y
                store: dashboard.store
                controller: dashboard.controller
                Component.onCompleted: dashboard.roomTabs = this
            }

            DevicesSectionHeader {
                objectName: "devicesSection"
                width: parent.width
                store: dashboard.store
                deviceCount: grid.deviceCount
            }
        }
    }

    delegate: DeviceGridRow {
        width: dashboard.contentColumnWidth
        controller: dashboard.controller
        onVerticalMove: (step, column) => dashboard.focusCard(index + step, column)
    }

    footer: Loader {
        sourceComponent: Column {
            width: dashboard.contentColumnWidth
            topPadding: scenes.visible ? AppTheme.spacingXL : 0

            ScenesSection {
                id: scenes
                objectName: "scenesSection"
                visible: dashboard.controller.sections.scenes
                width: parent.width
                store: dashboard.store
                controller: dashboard.controller
            }
        }
    }
    // qmllint enable unqualified
}
