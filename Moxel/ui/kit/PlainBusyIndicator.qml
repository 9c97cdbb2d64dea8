// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import Moxel.UI

// A small spinner: a ring of eight dots, fading round, that turns while it
// is seen and motion is wanted. It says nothing to screen readers itself;
// the text beside it tells what is going on.
Item {
    id: indicator

    property color color: AppTheme.textTertiary
    readonly property int dots: 8

    implicitWidth: AppTheme.busyIndicatorSize
    implicitHeight: AppTheme.busyIndicatorSize
    Accessible.ignored: true

    Item {
        id: ring
        anchors.fill: parent

        Repeater {
            model: indicator.dots

            Rectangle {
                required property int index

                readonly property real angle: 2 * Math.PI * index / indicator.dots
                readonly property real size: Math.max(2, ring.width / 6)

                x: (ring.width - size) / 2 + Math.sin(angle) * (ring.width - size) / 2
                y: (ring.height - size) / 2 - Math.cos(angle) * (ring.height - size) / 2
                width: size
                height: size
                radius: size / 2
                color: indicator.color
                opacity: 0.25 + 0.75 * index / (indicator.dots - 1)
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: indicator.visible && AppTheme.animationsEnabled && indicator.Window.visibility !== Window.Hidden
        }
    }
}
