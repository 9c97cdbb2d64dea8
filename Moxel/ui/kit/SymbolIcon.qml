// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// One symbol of the table, by name ("lightbulb.fill"), drawn with the
// embedded icon font. `size` is the symbol's nominal size in points; the
// glyph box is a fifth larger, since an icon fills only part of its em square.
// Unknown names show the fallback glyph. Decorative: assistive technology
// reads the control that holds the symbol, not the symbol.
Text {
    id: symbol

    property string name
    property real size: AppTheme.iconSizeLarge

    text: Symbols.glyph(name)
    textFormat: Text.PlainText
    font.family: Symbols.fontFamily
    font.pixelSize: Math.round(size * 1.2)
    color: AppTheme.textPrimary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
