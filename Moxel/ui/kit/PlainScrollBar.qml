// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// A thin scroll bar shown while its view moves and for a moment after it
// stops: a rounded handle of the theme's scroll bar width (the thinner
// indicator's where it cannot be dragged) in the palette's mid grey, darker
// while held. Only where there is more to see than fits (or always, with
// policy AlwaysOn).
//
//   ScrollBar.vertical: PlainScrollBar {}
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: AppTheme.spacingXXS
    policy: T.ScrollBar.AsNeeded
    visible: control.policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        objectName: "plainScrollBarHandle"
        implicitWidth: control.interactive ? AppTheme.scrollBarWidth : AppTheme.scrollIndicatorWidth
        implicitHeight: control.interactive ? AppTheme.scrollBarWidth : AppTheme.scrollIndicatorWidth
        radius: width / 2
        color: control.pressed ? control.palette.dark : control.palette.mid
        opacity: 0

        states: State {
            name: "active"
            when: control.policy === T.ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
            PropertyChanges {
                control.contentItem.opacity: 0.75
            }
        }

        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: control.contentItem; property: "opacity"; duration: 200; to: 0 }
            }
        }
    }
}
