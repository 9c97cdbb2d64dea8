// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The ring around a control that has keyboard focus, so someone working
// with the keyboard sees where they are. Put it inside the control and bind
// `shown` to the control's visualFocus. It reaches AppTheme.focusRingOutset
// past the control: an item that clips leaves that room around it.
Rectangle {
    property bool shown: false
    property real cornerRadius: 0

    objectName: "focusRing"

    anchors.fill: parent
    anchors.margins: -AppTheme.focusRingOutset
    radius: cornerRadius + AppTheme.focusRingOutset
    color: "transparent"
    border.width: AppTheme.focusRingWidth
    border.color: AppTheme.withOpacity(AppTheme.amberAccent, 0.9)
    visible: shown
}
