// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The ring around a control that has keyboard focus, so someone working
// with the keyboard sees where they are. Put it inside the control and bind
// `shown` to the control's visualFocus.
Rectangle {
    property bool shown: false
    property real cornerRadius: 0

    anchors.fill: parent
    anchors.margins: -AppTheme.focusRingGap
    radius: cornerRadius + AppTheme.focusRingGap
    color: "transparent"
    border.width: AppTheme.focusRingWidth
    border.color: AppTheme.withOpacity(AppTheme.amberAccent, 0.9)
    visible: shown
}
