// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Moxel.UI

// A menu item whose label is shown as it is: Qt's own reads markup and takes
// "&" for a shortcut mark, and a room's or device's name may hold either.
MenuItem {
    id: item

    contentItem: PlainLabel {
        leftPadding: String(item.icon.source).length > 0 ? item.icon.width + item.spacing : 0
        text: item.text
        font: item.font
        color: item.highlighted ? item.palette.highlightedText : item.palette.windowText
        verticalAlignment: Text.AlignVCenter
    }
}
