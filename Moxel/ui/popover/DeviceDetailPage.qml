// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// The device detail page of the store's selected device, in a scroll view
// with 16 of padding. The popover loads this file by its address when a page
// opens, so what only the page uses (its sliders and pickers) is loaded only
// once a page is first wanted.
Flickable {
    id: detailScroll

    required property HomeAssistantStore store

    objectName: "detailScroll"
    clip: true
    contentWidth: width
    contentHeight: detailView.implicitHeight + 2 * detailView.y
    boundsBehavior: Flickable.StopAtBounds

    T.ScrollBar.vertical: PlainScrollBar {}

    // Keeps the control with the keyboard focus in view as Tab moves
    // through the page.
    FocusScroller {
        flickable: detailScroll
        margin: AppTheme.spacingM
    }

    LightDetailView {
        id: detailView
        objectName: "lightDetailView"
        x: AppTheme.spacingXXL
        y: AppTheme.spacingXXL
        width: detailScroll.width - 2 * x
        detailController: detailController
        Component.onCompleted: focusFirstControl()
    }

    // Declared after the page, so it outlives it: the controls that read it
    // never see it gone.
    DeviceDetailController {
        id: detailController
        store: detailScroll.store
        deviceId: detailScroll.store.view.selectedDeviceForDetailId
    }
}
