// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Moxel.UI

// A light's controls on its detail page, each part only when the light has
// the capability: brightness with four quick buttons, the colour picker, the
// white temperature with its presets, and the effects. Every control shows
// the light as the store holds it and sends each change to the store.
ColumnLayout {
    id: block

    required property DeviceDetailController detailController
    readonly property var light: detailController.light
    readonly property var page: detailController.page

    // The brightness slider is taller than a card's: it is the page's main
    // control.
    readonly property real brightnessHeight: 36
    // The width of the quick buttons' and the white card's outline.
    readonly property real hairline: 1
    // The white temperature slider's track and the diameter of its handle.
    readonly property real kelvinTrackHeight: 6
    readonly property real kelvinHandleSize: 18
    // How far an open effect list may grow before it scrolls.
    readonly property real effectListMaxHeight: 240

    spacing: AppTheme.spacingXS + AppTheme.spacingL

    TactileSlider {
        id: brightnessSlider
        objectName: "detailBrightnessSlider"
        visible: block.light.showsBrightness
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.spacingXXS
        Layout.bottomMargin: AppTheme.spacingXXS
        height: block.brightnessHeight
        implicitHeight: block.brightnessHeight
        showPercentageInside: true
        percentage: block.light.brightness
        fillColor: block.page.isOn ? block.page.accent : AppTheme.withOpacity(AppTheme.surface, 0.35)
        onPercentageEdited: (value) => block.detailController.setBrightness(value)
    }

    RowLayout {
        objectName: "detailQuickBrightness"
        visible: block.light.showsBrightness
        Layout.fillWidth: true
        Layout.bottomMargin: AppTheme.spacingXXS
        spacing: AppTheme.spacingS

        Repeater {
            model: block.light.quickButtons.length

            // Qt 6.4 cannot build a component bound to this file (pragma
            // ComponentBehavior: Bound) from a Repeater, so the buttons reach
            // the ids here unqualified.
            // qmllint disable unqualified
            StateToggle {
                id: quick

                required property int index
                readonly property var entry: block.light.quickButtons[index]
                readonly property bool active: entry.active

                objectName: "quickBrightness" + entry.level
                Layout.fillWidth: true
                implicitHeight: implicitContentHeight + AppTheme.spacingL

                value: quick.active

                Accessible.role: Accessible.Button
                Accessible.name: entry.accessibleName

                onSwitched: block.detailController.setBrightness(entry.level)

                background: Rectangle {
                    radius: AppTheme.buttonCornerRadius
                    color: quick.active ? block.page.accent : AppTheme.withOpacity(AppTheme.surface, 0.08)
                    border.width: block.hairline
                    border.color: AppTheme.withOpacity(AppTheme.surface, 0.12)

                    FocusRing {
                        shown: quick.visualFocus
                        cornerRadius: AppTheme.buttonCornerRadius
                    }
                }

                contentItem: PlainLabel {
                    text: quick.entry.title
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideNone
                    font.pixelSize: AppTheme.fontSizeFootnote
                    font.weight: Font.DemiBold
                    color: quick.active ? "black" : AppTheme.textSecondary
                    Accessible.ignored: true
                }
            }
        }
    }

    ColumnLayout {
        objectName: "detailColorSection"
        visible: block.light.showsColor
        Layout.fillWidth: true
        spacing: AppTheme.spacingM

        PlainLabel {
            text: block.light.colorTitle
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.DemiBold
            color: AppTheme.textPrimary
            Accessible.role: Accessible.Heading
        }

        ColorSpectrumView {
            Layout.fillWidth: true
            detailController: block.detailController
        }
    }

    // The card is drawn behind the column, so the controls inside keep
    // their ids.
    Item {
        objectName: "detailWhiteSection"
        visible: block.light.showsWhite
        Layout.fillWidth: true
        implicitHeight: whiteColumn.implicitHeight + 2 * AppTheme.spacingXL

        GlassCard {
            anchors.fill: parent
            cornerRadius: AppTheme.cardCornerRadius
            fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
            borderColor: AppTheme.withOpacity(AppTheme.surface, 0.09)
            lineWidth: block.hairline
        }

        ColumnLayout {
            id: whiteColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: AppTheme.spacingXL
            spacing: AppTheme.spacingM

            PlainLabel {
                text: block.light.whiteTitle
                font.pixelSize: AppTheme.fontSizeBody
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }

            T.Slider {
                id: kelvinSlider
                objectName: "detailKelvinSlider"
                Layout.fillWidth: true
                implicitHeight: block.kelvinHandleSize + AppTheme.spacingXS
                from: block.light.kelvinMinimum
                to: block.light.kelvinMaximum
                value: block.light.kelvin
                // The pointer sets any kelvin; the arrow keys step it.
                stepSize: 0
                snapMode: T.Slider.NoSnap
                live: true
                focusPolicy: Qt.StrongFocus

                // The range assistive technology reads with the value (Qt
                // reads these names, not from and to), only while the light
                // reports its temperature: else the slider stands at its
                // minimum, and no value is read out rather than that one.
                readonly property var minimumValue: block.light.reportsKelvin ? from : undefined
                readonly property var maximumValue: block.light.reportsKelvin ? to : undefined

                Accessible.name: block.light.whiteTitle
                Accessible.description: block.light.kelvinText
                Accessible.onIncreaseAction: block.detailController.stepKelvin(1)
                Accessible.onDecreaseAction: block.detailController.stepKelvin(-1)

                Keys.onLeftPressed: block.detailController.stepKelvin(-1)
                Keys.onRightPressed: block.detailController.stepKelvin(1)

                onMoved: block.detailController.setKelvin(value)

                background: Rectangle {
                    x: kelvinSlider.leftPadding
                    y: kelvinSlider.topPadding + (kelvinSlider.availableHeight - height) / 2
                    width: kelvinSlider.availableWidth
                    height: block.kelvinTrackHeight
                    radius: height / 2
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#ffa54a" }
                        GradientStop { position: 0.5; color: "#fff1dc" }
                        GradientStop { position: 1; color: "#cfe3ff" }
                    }
                    border.width: block.hairline
                    border.color: AppTheme.withOpacity(AppTheme.surface, 0.15)
                }

                handle: Rectangle {
                    x: kelvinSlider.leftPadding + kelvinSlider.visualPosition * (kelvinSlider.availableWidth - width)
                    y: kelvinSlider.topPadding + (kelvinSlider.availableHeight - height) / 2
                    width: block.kelvinHandleSize
                    height: block.kelvinHandleSize
                    radius: width / 2
                    color: "white"
                    border.width: block.hairline
                    border.color: Qt.rgba(0, 0, 0, 0.25)

                    FocusRing {
                        shown: kelvinSlider.visualFocus
                        cornerRadius: block.kelvinHandleSize / 2
                    }
                }
            }

            PlainLabel {
                objectName: "detailKelvinText"
                text: block.light.kelvinText
                font.pixelSize: AppTheme.fontSizeCallout
                color: AppTheme.textSecondary
                Accessible.ignored: true
            }

            Flow {
                objectName: "detailWhitePresets"
                Layout.fillWidth: true
                visible: block.light.whitePresets.length > 0
                spacing: AppTheme.spacingM

                Repeater {
                    model: block.light.whitePresets.length

                    // As the quick buttons, unqualified.
                    // qmllint disable unqualified
                    PopoverPushButton {
                        required property int index
                        objectName: "whitePreset" + index
                        text: block.light.whitePresets[index].title
                        onClicked: block.detailController.applyWhitePreset(index)
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "detailEffectsSection"
        visible: block.light.showsEffects
        Layout.fillWidth: true
        spacing: AppTheme.spacingM

        PlainLabel {
            text: block.light.effectsTitle
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.DemiBold
            color: AppTheme.textPrimary
            Accessible.role: Accessible.Heading
        }

        PlainComboBox {
            objectName: "detailEffectPicker"
            Layout.fillWidth: true
            font.pixelSize: AppTheme.fontSizeCallout
            font.weight: Font.Medium
            fillOpacity: 0.1
            listMaxHeight: block.effectListMaxHeight
            accessibleName: block.light.effectLabel
            model: block.light.effectTitles
            selectedIndex: block.light.effectIndex
            onPicked: (index) => block.detailController.chooseEffect(index)
        }
    }
}
