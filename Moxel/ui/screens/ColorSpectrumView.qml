// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Moxel.UI

// The colour block of a light's page: a picker for any colour (a square of
// saturation across and brightness up, over a hue bar, drawn from gradients
// alone so the software renderer draws it) and a round swatch for each colour
// preset. Pointer drags and the arrow keys pick; the picked colour goes to
// the store as the light's channels. A swatch is marked when its colour is
// the light's.
Item {
    id: spectrum

    required property DeviceDetailController detailController
    readonly property var light: detailController.light

    // The width of the card's outline and of the square's and hue bar's
    // edges.
    readonly property real hairline: 1
    // The white ring around a picked colour (the markers, a marked swatch).
    readonly property real ringWidth: 2
    // The colour well beside the title: a small landscape chip.
    readonly property real wellWidth: 34
    readonly property real wellHeight: 20
    // The square's height (its width is the card's), the hue bar's height,
    // and the markers that ride on them.
    readonly property real squareHeight: 120
    readonly property real hueBarHeight: 14
    readonly property real squareMarkerSize: 16
    readonly property real hueMarkerWidth: 8
    // How far the hue marker stands out above and below the bar.
    readonly property real hueMarkerOverhang: 3
    // The diameter of a preset's round swatch.
    readonly property real swatchSize: 28

    implicitHeight: spectrumColumn.implicitHeight + 2 * AppTheme.spacingXL

    // The card is drawn behind the column, so the controls inside keep
    // their ids.
    GlassCard {
        anchors.fill: parent
        cornerRadius: AppTheme.cardCornerRadius
        fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
        borderColor: AppTheme.withOpacity(AppTheme.surface, 0.09)
        lineWidth: spectrum.hairline
    }

    ColumnLayout {
        id: spectrumColumn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: AppTheme.spacingXL
        spacing: AppTheme.spacingXS + AppTheme.spacingL

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.spacingM

            PlainLabel {
                Layout.fillWidth: true
                text: spectrum.light.pickerTitle
                font.pixelSize: AppTheme.fontSizeBody
                Accessible.ignored: true
            }

            // The colour well: the light's colour now.
            Rectangle {
                objectName: "colorWell"
                implicitWidth: spectrum.wellWidth
                implicitHeight: spectrum.wellHeight
                radius: AppTheme.labelCornerRadius
                color: spectrum.light.color
                border.width: spectrum.hairline
                border.color: AppTheme.withOpacity(AppTheme.surface, 0.25)
            }
        }

        // Saturation from left to right over white to the pure hue, and
        // brightness from top to bottom over a fade to black. Two values in
        // one, so assistive technology reads no single value of it: its
        // description says the colour.
        Item {
            id: square
            objectName: "colorSquare"
            Layout.fillWidth: true
            implicitHeight: spectrum.squareHeight
            activeFocusOnTab: true

            Accessible.role: Accessible.Slider
            Accessible.name: spectrum.light.spectrumText
            Accessible.description: spectrum.light.colorValueText
            Accessible.focusable: true

            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Left)
                    spectrum.detailController.stepColor(0, -1, 0)
                else if (event.key === Qt.Key_Right)
                    spectrum.detailController.stepColor(0, 1, 0)
                else if (event.key === Qt.Key_Up)
                    spectrum.detailController.stepColor(0, 0, 1)
                else if (event.key === Qt.Key_Down)
                    spectrum.detailController.stepColor(0, 0, -1)
                else
                    return
                event.accepted = true
            }

            Rectangle {
                anchors.fill: parent
                radius: AppTheme.smallCardCornerRadius
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "white" }
                    GradientStop { position: 1; color: spectrum.detailController.hueColor }
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: AppTheme.smallCardCornerRadius
                border.width: spectrum.hairline
                border.color: AppTheme.withOpacity(AppTheme.surface, 0.15)
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop { position: 1; color: "black" }
                }
            }

            Rectangle {
                objectName: "colorSquareMarker"
                width: spectrum.squareMarkerSize
                height: spectrum.squareMarkerSize
                radius: width / 2
                x: spectrum.detailController.spectrumSaturation * square.width - width / 2
                y: (1 - spectrum.detailController.spectrumValue) * square.height - height / 2
                color: spectrum.light.color
                border.width: spectrum.ringWidth
                border.color: "white"

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -spectrum.hairline
                    radius: width / 2
                    color: "transparent"
                    border.width: spectrum.hairline
                    border.color: Qt.rgba(0, 0, 0, 0.35)
                }
            }

            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: (mouse) => {
                    spectrum.detailController.pickOnSquare(mouse.x, mouse.y, width, height)
                }
                onPositionChanged: (mouse) => {
                    if (pressed)
                        spectrum.detailController.pickOnSquare(mouse.x, mouse.y, width, height)
                }
            }

            FocusRing {
                shown: square.activeFocus
                cornerRadius: AppTheme.smallCardCornerRadius
            }
        }

        Item {
            id: hueBar
            objectName: "hueBar"
            Layout.fillWidth: true
            implicitHeight: spectrum.hueBarHeight
            activeFocusOnTab: true

            // Read by assistive technology as the slider's value and range,
            // only while the colour is the light's: an unavailable light's
            // hue is not read out.
            readonly property real value: spectrum.detailController.hueDegrees
            readonly property var minimumValue: spectrum.light.reportsColor ? 0 : undefined
            readonly property var maximumValue: spectrum.light.reportsColor ? 360 : undefined
            readonly property real stepSize: spectrum.detailController.hueStepDegrees

            Accessible.role: Accessible.Slider
            Accessible.name: spectrum.light.hueText
            Accessible.description: spectrum.light.colorValueText
            Accessible.focusable: true
            Accessible.onIncreaseAction: spectrum.detailController.stepColor(1, 0, 0)
            Accessible.onDecreaseAction: spectrum.detailController.stepColor(-1, 0, 0)

            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Left || event.key === Qt.Key_Down)
                    spectrum.detailController.stepColor(-1, 0, 0)
                else if (event.key === Qt.Key_Right || event.key === Qt.Key_Up)
                    spectrum.detailController.stepColor(1, 0, 0)
                else
                    return
                event.accepted = true
            }

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                border.width: spectrum.hairline
                border.color: AppTheme.withOpacity(AppTheme.surface, 0.15)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#ff0000" }
                    GradientStop { position: 1 / 6; color: "#ffff00" }
                    GradientStop { position: 2 / 6; color: "#00ff00" }
                    GradientStop { position: 3 / 6; color: "#00ffff" }
                    GradientStop { position: 4 / 6; color: "#0000ff" }
                    GradientStop { position: 5 / 6; color: "#ff00ff" }
                    GradientStop { position: 1; color: "#ff0000" }
                }
            }

            Rectangle {
                objectName: "hueMarker"
                width: spectrum.hueMarkerWidth
                height: hueBar.height + 2 * spectrum.hueMarkerOverhang
                y: -spectrum.hueMarkerOverhang
                radius: width / 2
                x: spectrum.detailController.spectrumHue * hueBar.width - width / 2
                color: spectrum.detailController.hueColor
                border.width: spectrum.ringWidth
                border.color: "white"
            }

            MouseArea {
                anchors.fill: parent
                anchors.topMargin: -AppTheme.spacingXS
                anchors.bottomMargin: -AppTheme.spacingXS
                preventStealing: true
                onPressed: (mouse) => {
                    spectrum.detailController.pickOnHueBar(mouse.x, width)
                }
                onPositionChanged: (mouse) => {
                    if (pressed)
                        spectrum.detailController.pickOnHueBar(mouse.x, width)
                }
            }

            FocusRing {
                shown: hueBar.activeFocus
                cornerRadius: hueBar.height / 2
            }
        }

        RowLayout {
            objectName: "colorSwatches"
            Layout.fillWidth: true
            spacing: AppTheme.spacingM

            Repeater {
                model: spectrum.light.swatches.length

                // Qt 6.4 cannot build a component bound to this file (pragma
                // ComponentBehavior: Bound) from a Repeater, so the swatches
                // reach the ids here unqualified.
                // qmllint disable unqualified
                StateToggle {
                    id: swatch

                    required property int index
                    readonly property var entry: spectrum.light.swatches[index]
                    readonly property bool selected: entry.selected

                    objectName: "colorSwatch" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    implicitHeight: implicitContentHeight

                    value: swatch.selected

                    Accessible.role: Accessible.Button
                    Accessible.name: entry.title
                    Accessible.selected: swatch.selected

                    onSwitched: spectrum.detailController.applyColorPreset(index)

                    contentItem: Column {
                        spacing: AppTheme.spacingXS

                        Rectangle {
                            objectName: "swatchCircle"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: spectrum.swatchSize
                            height: spectrum.swatchSize
                            radius: width / 2
                            color: swatch.entry.color
                            border.width: spectrum.ringWidth
                            border.color: AppTheme.withOpacity(AppTheme.text, swatch.selected ? 1.0 : 0.15)

                            FocusRing {
                                shown: swatch.visualFocus
                                cornerRadius: spectrum.swatchSize / 2
                            }
                        }

                        PlainLabel {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: swatch.entry.title
                            font.pixelSize: AppTheme.fontSizeFootnote
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
