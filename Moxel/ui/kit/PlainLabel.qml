// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The one label of the UI. It shows text as it is, never as markup, so a
// name or message from the server, the network, the update feed or a file
// cannot style itself or load anything. Every such text goes through here.
Text {
    textFormat: Text.PlainText
    color: AppTheme.textPrimary
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.fontSizeBody
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // Hidden (itself or with what holds it), it is not read out.
    Accessible.ignored: !visible
}
