// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import Moxel.UI

// A device card's context menu: switch, favourite, the device's page on the
// server, each shown while the card's cell offers it. The card loads this
// file by its address when the menu opens, so the controls the menu is made
// of are loaded only once a menu is first wanted.
PlainMenu {
    id: menu

    // What the card shows; it follows the card while the menu is open.
    required property deviceCardCell cell
    // The card it acts on, and where on the card it opens.
    property DeviceControlCard card: null
    property point openingPoint

    objectName: "deviceMenu"

    Binding {
        target: menu
        property: "cell"
        when: menu.card !== null
        value: menu.card ? menu.card.cell : menu.cell
    }

    // It opens over its card as it is made and goes when it closes.
    Component.onCompleted: {
        if (menu.card)
            menu.popup(menu.card, menu.openingPoint.x, menu.openingPoint.y)
    }
    onClosed: menu.destroy()

    // One entry, shown while the cell offers its action (a
    // DeviceCard.MenuAction).
    component CardMenuItem: PlainMenuItem {
        id: menuItem

        required property deviceCardCell cell
        required property int menuAction
        readonly property bool offered: menuItem.cell.offers(menuItem.menuAction)

        visible: menuItem.offered
        text: menuItem.offered ? menuItem.cell.menuItem(menuItem.menuAction).title : ""
        icon.source: menuItem.offered
                     ? Symbols.imageSource(menuItem.cell.menuItem(menuItem.menuAction).symbolName, AppTheme.textPrimary)
                     : ""
    }

    CardMenuItem {
        objectName: "menuPower"
        cell: menu.cell
        menuAction: DeviceCard.Toggle
        onTriggered: {
            if (menu.card)
                menu.card.toggleRequested()
        }
    }

    CardMenuItem {
        objectName: "menuFavorite"
        cell: menu.cell
        menuAction: DeviceCard.ToggleFavorite
        onTriggered: {
            if (menu.card)
                menu.card.favoriteRequested()
        }
    }

    CardMenuItem {
        objectName: "menuWebPage"
        cell: menu.cell
        menuAction: DeviceCard.OpenWebPage
        onTriggered: {
            if (menu.card)
                menu.card.webPageRequested(menu.cell.menuItem(DeviceCard.OpenWebPage).url)
        }
    }
}
