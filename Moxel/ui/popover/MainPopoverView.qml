// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The popover: 430 wide and as high as the screen allows (between 320 and
// 680), in the store's theme, showing the device detail page while the store
// has one selected, else the dashboard (header, scrolling content, footer).
// Above everything the store's toast, and its pending confirmation as a modal
// dialog. Keys for the whole popover: Escape steps back one layer (dialog,
// detail page, search) and at last asks the host to close the popover
// (closeRequested); the digits 1 to 9 pick a room while no dialog, search or
// detail page claims them. The host gives this item the keyboard focus when
// the popover opens.
//
// Hosts load it as qrc:/Moxel/UI/MainPopoverView.qml with the `store`.
FocusScope {
    id: root

    required property HomeAssistantStore store
    // The banner over the store's in-app update.
    readonly property UpdateBannerState updateState: UpdateBannerState {
        source: root.store.inAppUpdate
    }
    // The application's icon at the start of the header; none by default.
    property url applicationIcon: ""
    // Changes ease in while motion is wanted and the popover is seen.
    readonly property bool eases: AppTheme.animationsEnabled && Window.visibility !== Window.Hidden

    readonly property PopoverController controller: PopoverController {
        objectName: "popoverController"
        store: root.store
        updateState: root.updateState
        onCloseRequested: root.closeRequested()
    }

    // Escape found nothing else to close.
    signal closeRequested()

    // The host calls this each time the popover opens, once the window has
    // the keyboard: the selected room's tab comes into view, and the
    // keyboard goes to the popover's first control.
    function prepareForOpening() {
        dashboardView.revealSelectedRoom()
        const first = root.nextItemInFocusChain(true)
        if (first && first !== root && isInsideRoot(first))
            first.forceActiveFocus(Qt.PopupFocusReason)
    }

    function isInsideRoot(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === root)
                return true
        }
        return false
    }

    implicitWidth: PopoverRules.popoverWidth()
    implicitHeight: PopoverRules.popoverHeight(Screen.desktopAvailableHeight)
    focus: true

    Accessible.role: Accessible.Window
    Accessible.name: "Moxel"

    // The popover follows the store's appearance setting.
    Binding {
        target: AppTheme
        property: "mode"
        // The setting's enumeration lives in a namespace, and moc names the
        // property's type without it, so Qt 6.4's linter cannot find it.
        value: root.store.settings.themeMode // qmllint disable type
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            root.controller.handleEscape()
            event.accepted = true
        } else if (event.text.length > 0) {
            event.accepted = root.controller.handleDigitKey(event.text)
        }
    }

    // Showing the search focuses its field; hiding it gives the keyboard back
    // to the popover.
    Connections {
        target: root.store.view
        function onIsSearchVisibleChanged() {
            if (!root.store.view.isSearchVisible)
                root.forceActiveFocus()
        }
        function onSelectedDeviceForDetailChanged() {
            if (root.store.view.selectedDeviceForDetailId.length === 0)
                focusReturn.restart()
        }
    }

    // The control of the dashboard that had the keyboard last: the one that
    // opened a detail page gets it back when the page closes.
    property Item dashboardFocus: null

    // Once the dashboard is shown again.
    Timer {
        id: focusReturn
        interval: 0
        onTriggered: root.returnFromDetail()
    }

    function returnFromDetail() {
        if (root.store.view.selectedDeviceForDetailId.length > 0)
            return
        const item = root.dashboardFocus
        if (item && item.visible && item.enabled)
            item.forceActiveFocus()
        else
            root.forceActiveFocus()
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.window ? root.Window.window.activeFocusItem : null
            for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
                if (ancestor === dashboardColumn) {
                    root.dashboardFocus = item
                    return
                }
            }
        }
    }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        color: root.store.isScreenshotPreview ? AppTheme.solidBackground : "transparent"

        TranslucentBackground {
            anchors.fill: parent
            visible: !root.store.isScreenshotPreview
        }
    }

    Item {
        id: dashboardColumn
        objectName: "dashboardColumn"
        anchors.fill: parent
        visible: root.store.view.selectedDeviceForDetailId.length === 0

        PopoverHeader {
            id: header
            objectName: "header"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: AppTheme.spacingXXL
            store: root.store
            controller: root.controller
            applicationIcon: root.applicationIcon
        }

        Rectangle {
            id: topDivider
            anchors.left: parent.left
            anchors.right: parent.right
            y: header.y + header.height + AppTheme.spacingXXL
            height: 1
            color: AppTheme.withOpacity(AppTheme.surface, 0.1)
        }

        DashboardView {
            id: dashboardView
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: topDivider.bottom
            anchors.bottom: bottomDivider.top
            store: root.store
            controller: root.controller
            keyScope: dashboardColumn
        }

        Rectangle {
            id: bottomDivider
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: footer.top
            anchors.bottomMargin: AppTheme.spacingXL
            height: 1
            color: AppTheme.withOpacity(AppTheme.surface, 0.1)
        }

        PopoverFooter {
            id: footer
            objectName: "footer"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: AppTheme.spacingXL
            store: root.store
            controller: root.controller
        }
    }

    // The detail page, built when it opens and gone when it closes. Its file
    // is loaded by its address: what only the page uses is loaded when a
    // page is first opened, not with the popover.
    Loader {
        id: detailLoader
        objectName: "detailPage"
        anchors.fill: parent
        readonly property bool shown: root.store.view.selectedDeviceForDetailId.length > 0
        focus: shown

        function follow() {
            if (shown && !item)
                setSource(Qt.resolvedUrl("DeviceDetailPage.qml"), {store: root.store})
            else if (!shown)
                source = ""
        }

        onShownChanged: follow()
        Component.onCompleted: follow()
    }

    // The toast, at the top above everything; it slides in from the top edge
    // and leaves the same way. It lies over the page and takes no room of
    // its own: nothing under a resting pointer moves as it comes and goes.
    Item {
        id: toastLayer
        objectName: "toastLayer"
        anchors.fill: parent
        z: 200

        readonly property var toast: root.store.view.toast
        readonly property bool shown: toast !== undefined
        property string text: ""
        property bool isError: false

        // Kept after the toast is cleared, for the card on its way out.
        onToastChanged: {
            if (toast !== undefined) {
                text = toast.text
                isError = toast.isError
            }
        }

        ToastCard {
            id: toastCard
            objectName: "toast"
            x: AppTheme.spacingXXL
            width: parent.width - 2 * x
            y: toastLayer.shown ? AppTheme.spacingL : -height - AppTheme.spacingL
            opacity: toastLayer.shown ? 1 : 0
            visible: opacity > 0
            text: toastLayer.text
            isError: toastLayer.isError

            // A toast that comes or goes while the popover is closed just
            // changes: an animation nobody sees would still wake the
            // process every frame.
            Behavior on y {
                enabled: root.eases
                NumberAnimation { duration: AppTheme.duration(0.25); easing.type: Easing.InOutQuad }
            }
            Behavior on opacity {
                enabled: root.eases
                NumberAnimation { duration: AppTheme.duration(0.25); easing.type: Easing.InOutQuad }
            }
        }
    }

    ConfirmationDialog {
        objectName: "confirmationDialog"
        anchors.fill: parent
        z: 300
        store: root.store
        controller: root.controller
        fallbackFocus: root
    }
}
