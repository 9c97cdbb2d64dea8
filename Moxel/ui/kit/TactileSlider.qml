// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The brightness control: a capsule that fills from the left in the device's
// colour, with a sun at the left end and either a knob (with a value bubble
// while dragging) or the percentage at the right end of the fill.
//
// The caller owns the value. Bind `percentage` (0...100) and write back what
// `percentageEdited(value)` reports: the pointer (no drag threshold, and a
// surrounding Flickable cannot take the drag over), the arrow keys (one point)
// and assistive technology's increment and decrement (ten points) report each
// new value as it happens, unrounded and not debounced.
//
// The slider takes the width it is given and is 22 high unless `height` is
// set; the maths lives in SliderMetrics.
Item {
    id: slider

    required property real percentage
    required property color fillColor
    property bool showPercentageInside: false
    readonly property bool isDragging: dragArea.dragging

    // What assistive technology reads through its value interface.
    readonly property real value: metrics.accessibleValue
    readonly property real minimumValue: 0
    readonly property real maximumValue: 100
    readonly property real stepSize: 10

    signal percentageEdited(real value)

    implicitWidth: AppTheme.controlWidth
    implicitHeight: AppTheme.controlHeightS
    activeFocusOnTab: true

    Accessible.role: Accessible.Slider
    // Named after what it dims where there are several ("Brightness of
    // Desk lamp"); the plain word otherwise.
    property string accessibleName: L10n.isPortuguese ? "Brilho" : "Brightness"
    Accessible.name: accessibleName
    Accessible.ignored: !visible
    Accessible.description: metrics.accessibleText
    Accessible.onIncreaseAction: slider.percentageEdited(metrics.accessibilityStep(1))
    Accessible.onDecreaseAction: slider.percentageEdited(metrics.accessibilityStep(-1))

    Keys.onLeftPressed: (event) => {
        slider.percentageEdited(metrics.keyStep(-1))
        event.accepted = true
    }
    Keys.onRightPressed: (event) => {
        slider.percentageEdited(metrics.keyStep(1))
        event.accepted = true
    }

    SliderMetrics {
        id: metrics
        percentage: slider.percentage
        sliderWidth: slider.width
        sliderHeight: slider.height
    }

    GlassCard {
        objectName: "track"
        anchors.fill: parent
        cornerRadius: height / 2
        fill: AppTheme.withOpacity(AppTheme.surface, 0.12)
        borderColor: Qt.rgba(1, 1, 1, 0.1)
        lineWidth: 1
    }

    Item {
        id: fillGroup
        objectName: "fill"
        width: metrics.fillWidth
        height: slider.height
        anchors.verticalCenter: parent.verticalCenter

        RoundedShadow {
            anchors.fill: parent
            anchors.margins: -margin
            cornerRadius: fillGroup.height / 2
            blurRadius: slider.showPercentageInside ? 8 : 4
            color: AppTheme.withOpacity(slider.fillColor, 0.45)
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: AppTheme.withOpacity(slider.fillColor, 0.75) }
                GradientStop { position: 1; color: slider.fillColor }
            }
        }

        Item {
            objectName: "knob"
            visible: !slider.showPercentageInside
            width: slider.height - 2 * AppTheme.spacingXXS
            height: width
            anchors.right: parent.right
            anchors.rightMargin: AppTheme.spacingXXS
            anchors.verticalCenter: parent.verticalCenter

            RoundedShadow {
                anchors.fill: parent
                anchors.margins: -margin
                cornerRadius: parent.width / 2
                blurRadius: 2
                offsetY: 1
                color: Qt.rgba(0, 0, 0, 0.25)
            }

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(1, 1, 1, 0.95)
            }
        }
    }

    // 12 from the fill's right end; a fill too short to hold it beside the
    // sun (a light that is off: the fill is then only the round cap around
    // the sun) leaves it just after the fill, on the track.
    PlainLabel {
        id: insidePercentage
        objectName: "insidePercentage"
        readonly property real besideSun: sun.x + sun.width + AppTheme.spacingS
        readonly property real onFillX: fillGroup.width - AppTheme.spacingXL - width
        readonly property bool onFill: onFillX >= besideSun
        visible: slider.showPercentageInside
        x: onFill ? onFillX : Math.max(besideSun, fillGroup.width + AppTheme.spacingS)
        anchors.verticalCenter: parent.verticalCenter
        text: metrics.percentText
        elide: Text.ElideNone
        font.pixelSize: AppTheme.fontSizeCallout
        font.weight: Font.DemiBold
        color: onFill ? Qt.rgba(0, 0, 0, 0.78) : AppTheme.textTertiary
        Accessible.ignored: true
    }

    SymbolIcon {
        id: sun
        objectName: "sun"
        x: slider.showPercentageInside ? AppTheme.spacingXL : AppTheme.spacingS
        anchors.verticalCenter: parent.verticalCenter
        name: "sun.max.fill"
        size: slider.showPercentageInside ? AppTheme.iconSizeLarge : AppTheme.iconSizeSmall
        color: metrics.sunIsDark ? Qt.rgba(0, 0, 0, 0.65) : AppTheme.textTertiary
    }

    Item {
        id: valueBubble
        objectName: "valueBubble"
        x: metrics.bubbleOffset
        y: (slider.height - height) / 2 - (slider.height + AppTheme.spacingXXS)
        width: bubbleText.implicitWidth + 2 * bubbleText.x
        height: bubbleText.implicitHeight + 2 * bubbleText.y
        visible: !slider.showPercentageInside && opacity > 0
        opacity: 0

        states: State {
            name: "dragging"
            when: slider.isDragging
            PropertyChanges { target: valueBubble; opacity: 1 }
        }
        transitions: Transition {
            from: "dragging"
            to: ""
            NumberAnimation { property: "opacity"; duration: AppTheme.duration(0.15); easing.type: Easing.OutQuad }
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.85)
        }

        Rectangle {
            x: -0.4
            y: -0.4
            width: parent.width + 0.8
            height: parent.height + 0.8
            radius: height / 2
            color: "transparent"
            border.width: 0.8
            border.color: Qt.rgba(1, 1, 1, 0.25)
        }

        PlainLabel {
            id: bubbleText
            x: AppTheme.spacingS
            y: AppTheme.spacingXXS
            text: metrics.percentText
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeCaption
            font.weight: Font.Bold
            color: "white"
            Accessible.ignored: true
        }
    }

    MouseArea {
        id: dragArea

        property bool dragging: false

        anchors.fill: parent
        preventStealing: true
        onPressed: (mouse) => {
            dragging = true
            slider.percentageEdited(metrics.valueAt(mouse.x))
        }
        onPositionChanged: (mouse) => {
            if (pressed)
                slider.percentageEdited(metrics.valueAt(mouse.x))
        }
        onReleased: dragging = false
        onCanceled: dragging = false
    }

    // Only the Tab key gives the slider focus, so this shows for the keyboard.
    FocusRing {
        shown: slider.activeFocus
        cornerRadius: slider.height / 2
    }
}
