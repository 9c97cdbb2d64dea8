// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// A switch row: its title on the left, the switch on the right. It shows
// `value` and reports the user's move through `switched`; it then shows
// `value` again, so a change the owner refuses springs back (StateToggle).
StateToggle {
    id: control

    padding: 0
    spacing: AppTheme.spacingXL
    implicitWidth: AppTheme.switchRowWidth
    implicitHeight: Math.max(AppTheme.controlHeightM, implicitContentHeight)

    Accessible.role: Accessible.CheckBox
    Accessible.name: text

    indicator: Rectangle {
        x: control.width - width
        y: (control.height - height) / 2
        implicitWidth: AppTheme.switchWidth
        implicitHeight: AppTheme.controlHeightXS
        radius: height / 2
        color: control.value ? AppTheme.amberAccent : AppTheme.withOpacity(AppTheme.surface, 0.22)
        opacity: control.enabled ? 1 : 0.5

        Rectangle {
            x: control.value ? parent.width - width - AppTheme.spacingXXS : AppTheme.spacingXXS
            y: AppTheme.spacingXXS
            width: parent.height - 2 * AppTheme.spacingXXS
            height: width
            radius: width / 2
            color: "white"

            Behavior on x {
                enabled: AppTheme.animationsEnabled
                NumberAnimation { duration: AppTheme.duration(0.12) }
            }
        }

        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.height / 2
        }
    }

    contentItem: PlainLabel {
        text: control.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        rightPadding: control.indicator.width + control.spacing
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
