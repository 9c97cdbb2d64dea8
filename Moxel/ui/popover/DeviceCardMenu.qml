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

    required property DeviceControlCard card

    objectName: "deviceMenu"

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
        cell: menu.card.cell
        menuAction: DeviceCard.Toggle
        onTriggered: menu.card.toggleRequested()
    }

    CardMenuItem {
        objectName: "menuFavorite"
        cell: menu.card.cell
        menuAction: DeviceCard.ToggleFavorite
        onTriggered: menu.card.favoriteRequested()
    }

    CardMenuItem {
        objectName: "menuWebPage"
        cell: menu.card.cell
        menuAction: DeviceCard.OpenWebPage
        onTriggered: menu.card.webPageRequested(menu.card.cell.menuItem(DeviceCard.OpenWebPage).url)
    }
}
