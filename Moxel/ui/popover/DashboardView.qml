// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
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

    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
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
    function ensureVisible(item) {
        let ancestor = item
        while (ancestor && ancestor !== contentItem)
            ancestor = ancestor.parent
        if (!ancestor)
            return
        const top = item.mapToItem(contentItem, 0, 0).y
        const bottom = top + item.height
        if (top < contentY)
            contentY = Math.max(originY - topMargin, top - AppTheme.spacingM)
        else if (bottom > contentY + height)
            contentY = Math.min(contentHeight + originY + bottomMargin - height, bottom - height + AppTheme.spacingM)
    }

    Connections {
        target: dashboard.Window.window
        function onActiveFocusItemChanged() {
            const window = dashboard.Window.window
            if (window && window.activeFocusItem && dashboard.visible)
                dashboard.ensureVisible(window.activeFocusItem)
        }
    }

    // The header, the rows and the footer reach this file's ids unqualified:
    // Qt 6.4 cannot build a component bound to the file (pragma
    // ComponentBehavior: Bound) from a list view or a Loader.
    // qmllint disable unqualified
    header: Column {
        id: blocks
        width: dashboard.contentColumnWidth
        spacing: AppTheme.spacingXL
        bottomPadding: grid.deviceCount > 0 ? AppTheme.spacingM : 0

        DemoCard {
            objectName: "demoCard"
            visible: dashboard.controller.sections.demoCard
            width: parent.width
            controller: dashboard.controller
        }

        ConnectionBanner {
            objectName: "connectionBanner"
            visible: dashboard.controller.sections.connectionBanner
            width: parent.width
            store: dashboard.store
            controller: dashboard.controller
        }

        UpdateBannerView {
            objectName: "updateBanner"
            visible: dashboard.controller.sections.updateBanner
            width: parent.width
            controller: dashboard.controller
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
            store: dashboard.store
            controller: dashboard.controller
        }

        DevicesSectionHeader {
            objectName: "devicesSection"
            width: parent.width
            store: dashboard.store
            deviceCount: grid.deviceCount
        }
    }

    delegate: DeviceGridRow {
        width: dashboard.contentColumnWidth
        controller: dashboard.controller
    }

    footer: Column {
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
    // qmllint enable unqualified
}
