// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// A one-line text field in the window's theme, named for assistive
// technology by `accessibleName` (the title shown above it).
T.TextField {
    id: field

    property string accessibleName

    implicitWidth: AppTheme.controlWidth
    implicitHeight: AppTheme.controlHeightXXL
    leftPadding: AppTheme.spacingL
    rightPadding: AppTheme.spacingL
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.fontSizeBody
    color: AppTheme.textPrimary
    selectionColor: AppTheme.withOpacity(AppTheme.amberAccent, 0.45)
    selectedTextColor: AppTheme.textPrimary
    placeholderTextColor: AppTheme.textTertiary

    Accessible.role: Accessible.EditableText
    Accessible.name: accessibleName

    // The placeholder, drawn as plain text.
    PlainLabel {
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height
        verticalAlignment: Text.AlignVCenter
        visible: field.length === 0 && field.preeditText.length === 0
        text: field.placeholderText
        color: field.placeholderTextColor
        font: field.font
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: AppTheme.buttonCornerRadius
        color: AppTheme.withOpacity(AppTheme.surface, AppTheme.isDark ? 0.07 : 0.04)
        border.width: field.activeFocus ? AppTheme.focusRingWidth : 1
        border.color: field.activeFocus ? AppTheme.withOpacity(AppTheme.amberAccent, 0.9)
                                        : AppTheme.withOpacity(AppTheme.surface, 0.22)
    }
}
