// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// A one-line label that ends a long text with an ellipsis and, while its
// parent is hovered, shows the whole text in a bubble above its top edge,
// left edges aligned. The bubble appears only when something is hidden: the
// caller passed a shortened `displayText`, or the text does not fit. The label
// does not watch the pointer; its parent passes `isParentHovered`. The bubble
// floats: it changes the size or place of nothing. To be drawn above
// neighbouring views, the parent raises itself while hovered (a higher z).
Item {
    id: root

    required property string displayText
    property string fullText: displayText
    property alias font: label.font
    property color foregroundColor: AppTheme.textPrimary
    property bool isParentHovered: false
    // Off where the parent already names the text for assistive
    // technology, so it is not read twice.
    property bool accessibleText: true

    // The text's width on one line without truncation, and the width the
    // label got; 0 until laid out.
    readonly property real intrinsicWidth: label.implicitWidth
    readonly property real availableWidth: label.width
    readonly property bool showsBubble: TruncationRule.showsBubble(isParentHovered, displayText, fullText,
                                                                   intrinsicWidth, availableWidth)
    property real bubbleProgress: showsBubble ? 1 : 0

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Behavior on bubbleProgress {
        enabled: AppTheme.animationsEnabled
        NumberAnimation { duration: AppTheme.duration(0.14); easing.type: Easing.OutQuad }
    }

    PlainLabel {
        id: label
        width: root.width
        anchors.verticalCenter: parent.verticalCenter
        text: root.displayText
        color: root.foregroundColor
        maximumLineCount: 1
        elide: Text.ElideRight
        Accessible.name: root.fullText
        Accessible.ignored: !root.accessibleText
    }

    Loader {
        objectName: "hoverBubble"
        x: 0
        y: -AppTheme.hoverBubbleRise
        z: 999
        active: root.bubbleProgress > 0
        // Qt 6.4 cannot build a component bound to this file (pragma
        // ComponentBehavior: Bound) from a Loader or a list view, so the
        // item it makes reaches the ids here unqualified.
        // qmllint disable unqualified
        sourceComponent: HoverPopoverBubble {
            text: root.fullText
            opacity: root.bubbleProgress
            scale: 0.92 + 0.08 * root.bubbleProgress
            transformOrigin: Item.Bottom
        }
        // qmllint enable unqualified
    }
}
