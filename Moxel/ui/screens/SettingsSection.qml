// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// One section of the settings form: its title above a rounded group that
// stacks the section's rows.
Column {
    id: section

    property string title
    default property alias rows: body.data

    spacing: AppTheme.spacingS

    PlainLabel {
        width: parent.width
        leftPadding: AppTheme.spacingXS
        text: section.title
        font.pixelSize: AppTheme.fontSizeCallout
        font.weight: Font.DemiBold
        color: AppTheme.textTertiary
        Accessible.role: Accessible.Heading
    }

    Rectangle {
        width: parent.width
        height: body.implicitHeight + 2 * body.y
        radius: AppTheme.controlCornerRadius
        color: AppTheme.withOpacity(AppTheme.surface, AppTheme.isDark ? 0.05 : 0.035)
        border.width: 1
        border.color: AppTheme.withOpacity(AppTheme.surface, 0.08)

        Column {
            id: body
            x: AppTheme.spacingXL + AppTheme.spacingXXS
            y: AppTheme.spacingXL
            width: parent.width - 2 * x
            spacing: AppTheme.spacingL
        }
    }
}
