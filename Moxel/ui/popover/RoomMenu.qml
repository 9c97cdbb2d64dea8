// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The rooms' menu: switch the selected room's devices on or off. The room
// tabs load this file by its address when the menu opens, so the controls
// the menu is made of are loaded only once a menu is first wanted.
PlainMenu {
    id: menu

    required property HomeAssistantStore store
    required property PopoverController controller
    // The button it opens under, its right edge on the button's.
    property Item opener: null

    objectName: "roomMenu"

    // It opens as it is made and goes when it closes. Its right edge stays
    // on the button's as it takes the width of its entries (the popover
    // keeps it inside).
    Component.onCompleted: {
        if (menu.opener) {
            menu.popup(menu.opener, menu.opener.width - menu.width, menu.opener.height)
            menu.x = Qt.binding(() => menu.opener.width - menu.width)
        }
    }
    onClosed: menu.destroy()

    PlainMenuItem {
        objectName: "roomTurnOnItem"
        text: PopoverRules.tr.roomTurnOnTitle(menu.store.view.selectedRoom)
        onTriggered: menu.controller.setSelectedRoomPower(true)
    }

    PlainMenuItem {
        objectName: "roomTurnOffItem"
        text: PopoverRules.tr.roomTurnOffTitle(menu.store.view.selectedRoom)
        onTriggered: menu.controller.setSelectedRoomPower(false)
    }
}
