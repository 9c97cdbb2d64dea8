// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The small bubble that shows a whole text above a label: the text on the
// solid background in an amber-rimmed rounded box, with a downward arrow under
// its middle and a soft shadow. It never takes the pointer.
Item {
    id: bubble

    required property string text

    implicitWidth: box.width
    implicitHeight: box.height + arrow.height

    RoundedShadow {
        x: -margin
        y: -margin
        width: box.width + 2 * margin
        height: box.height + 2 * margin
        cornerRadius: AppTheme.smallCardCornerRadius
        blurRadius: 8
        offsetY: 4
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    Rectangle {
        id: box
        width: label.implicitWidth + 2 * label.x
        height: label.implicitHeight + 2 * label.y
        radius: AppTheme.smallCardCornerRadius
        color: AppTheme.solidBackground

        PlainLabel {
            id: label
            x: AppTheme.spacingL
            y: AppTheme.spacingXS
            text: bubble.text
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeFootnote
            font.weight: Font.DemiBold
        }
    }

    Rectangle {
        x: -0.5
        y: -0.5
        width: box.width + 1
        height: box.height + 1
        radius: AppTheme.smallCardCornerRadius + 0.5
        color: "transparent"
        border.width: 1
        border.color: AppTheme.withOpacity(AppTheme.amberAccent, 0.55)
    }

    PopoverArrowTriangle {
        id: arrow
        width: AppTheme.bubbleArrowWidth
        height: AppTheme.bubbleArrowHeight
        anchors.top: box.bottom
        anchors.horizontalCenter: box.horizontalCenter
        color: AppTheme.solidBackground
    }
}
