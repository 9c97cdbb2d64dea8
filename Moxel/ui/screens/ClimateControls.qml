// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Moxel.UI

// A thermostat's controls on its detail page, each part only when the device
// reports what it needs: the target temperature with minus and plus, the grid
// of operating modes, and the fan-mode picker. Every control shows the device
// as the store holds it and sends each change to the store.
ColumnLayout {
    id: block

    required property DeviceDetailController detailController
    readonly property var climate: detailController.climate

    // The target temperature is the page's largest text, read at a glance.
    readonly property int targetPixelSize: 26
    // The width of the target card's and the mode buttons' outline.
    readonly property real hairline: 1
    // How far an open fan list may grow before it scrolls.
    readonly property real fanListMaxHeight: 240

    spacing: AppTheme.spacingXS + AppTheme.spacingL

    component StepButton: T.AbstractButton {
        id: step

        required property string systemName
        required property string accessibleName

        implicitWidth: AppTheme.roundButtonSize
        implicitHeight: AppTheme.roundButtonSize
        focusPolicy: Qt.StrongFocus

        Accessible.role: Accessible.Button
        Accessible.name: accessibleName
        Accessible.onPressAction: step.clicked()
        Keys.onReturnPressed: step.clicked()
        Keys.onEnterPressed: step.clicked()

        background: Rectangle {
            radius: width / 2
            color: AppTheme.withOpacity(AppTheme.surface, step.down ? 0.18 : 0.1)

            FocusRing {
                shown: step.visualFocus
                cornerRadius: step.width / 2
            }
        }

        contentItem: SymbolIcon {
            name: step.systemName
            size: AppTheme.iconSizeLarge
            opacity: step.enabled ? 1 : 0.35
        }
    }

    // The card is drawn behind the row, so the controls inside keep their
    // ids.
    Item {
        objectName: "detailTargetCard"
        visible: block.climate.showsTarget
        Layout.fillWidth: true
        implicitHeight: targetRow.implicitHeight + 2 * AppTheme.spacingXL

        GlassCard {
            anchors.fill: parent
            cornerRadius: AppTheme.cardCornerRadius
            fill: AppTheme.withOpacity(AppTheme.surface, 0.05)
            borderColor: AppTheme.withOpacity(AppTheme.surface, 0.1)
            lineWidth: block.hairline
        }

        RowLayout {
            id: targetRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: AppTheme.spacingXXL
            anchors.rightMargin: AppTheme.spacingXXL
            spacing: AppTheme.spacingM

            StepButton {
                objectName: "detailDecreaseButton"
                systemName: "minus"
                accessibleName: block.climate.decreaseText
                enabled: block.climate.canDecrease
                onClicked: block.detailController.stepTarget(-1)
            }

            // The read-out is also the target's control for the keyboard:
            // the arrow keys step it, and assistive technology reads and
            // adjusts it as a spin box.
            FocusScope {
                id: target
                objectName: "detailTargetControl"
                Layout.fillWidth: true
                implicitHeight: readout.implicitHeight
                activeFocusOnTab: true

                // The value, range and step assistive technology reads, in
                // the device's unit.
                readonly property real value: block.climate.target
                readonly property real minimumValue: block.climate.targetMinimum
                readonly property real maximumValue: block.climate.targetMaximum
                readonly property real stepSize: block.climate.targetStep

                Accessible.role: Accessible.SpinBox
                Accessible.name: block.climate.targetCaption
                Accessible.description: block.climate.targetText
                Accessible.focusable: true
                Accessible.onIncreaseAction: block.detailController.stepTarget(1)
                Accessible.onDecreaseAction: block.detailController.stepTarget(-1)

                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Up || event.key === Qt.Key_Right) {
                        block.detailController.stepTarget(1)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Left) {
                        block.detailController.stepTarget(-1)
                        event.accepted = true
                    }
                }

                Column {
                    id: readout
                    width: parent.width
                    spacing: AppTheme.spacingXXS

                    PlainLabel {
                        objectName: "detailTargetText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: block.climate.targetText
                        font.pixelSize: block.targetPixelSize
                        font.weight: Font.Bold
                        Accessible.ignored: true
                    }

                    PlainLabel {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: block.climate.targetCaption
                        font.pixelSize: AppTheme.fontSizeFootnote
                        font.weight: Font.Medium
                        color: AppTheme.textTertiary
                        Accessible.ignored: true
                    }
                }

                FocusRing {
                    shown: target.activeFocus
                    cornerRadius: AppTheme.buttonCornerRadius
                }
            }

            StepButton {
                objectName: "detailIncreaseButton"
                systemName: "plus"
                accessibleName: block.climate.increaseText
                enabled: block.climate.canIncrease
                onClicked: block.detailController.stepTarget(1)
            }
        }
    }

    ColumnLayout {
        objectName: "detailModesSection"
        visible: block.climate.showsModes
        Layout.fillWidth: true
        spacing: AppTheme.spacingM

        PlainLabel {
            text: block.climate.modesTitle
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.DemiBold
            color: AppTheme.textPrimary
            Accessible.role: Accessible.Heading
        }

        // One group of radio buttons for assistive technology, named after
        // the section; the selected mode is the checked one.
        GridLayout {
            objectName: "detailModeGroup"
            Layout.fillWidth: true
            columns: 3
            columnSpacing: AppTheme.spacingM
            rowSpacing: AppTheme.spacingM

            Accessible.role: Accessible.Grouping
            Accessible.name: block.climate.modesTitle

            Repeater {
                model: block.climate.modes.length

                // A plain rounded box, not a control template: Qt 6.4's
                // buttons put their own role (a push button) back over the
                // one given here once assistive technology is on, and check
                // themselves when clicked, apart from the store. Its checked
                // state is the store's selected mode alone. The pointer and
                // Space, Return and Enter choose it; only the keyboard gives
                // it the focus.
                //
                // Qt 6.4 cannot build a component bound to this file (pragma
                // ComponentBehavior: Bound) from a Repeater, so the buttons
                // reach the ids here unqualified.
                // qmllint disable unqualified
                Rectangle {
                    id: mode

                    required property int index
                    readonly property var entry: block.climate.modes[index]
                    readonly property bool selected: entry.selected
                    // Drawn as chosen, as assistive technology hears it.
                    readonly property bool checked: selected

                    signal clicked

                    objectName: "modeButton" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    Layout.minimumWidth: 10
                    implicitHeight: title.implicitHeight + AppTheme.spacingXXL
                    activeFocusOnTab: true
                    radius: height / 2
                    color: mode.selected ? AppTheme.withOpacity(AppTheme.cyanClimate, 0.28)
                                         : AppTheme.withOpacity(AppTheme.surface, 0.06)
                    border.width: block.hairline
                    border.color: mode.selected ? AppTheme.withOpacity(AppTheme.cyanClimate, 0.75)
                                                : AppTheme.withOpacity(AppTheme.surface, 0.12)

                    Accessible.role: Accessible.RadioButton
                    Accessible.name: entry.title
                    Accessible.checkable: true
                    Accessible.checked: mode.selected
                    Accessible.selected: mode.selected
                    Accessible.focusable: true
                    Accessible.onPressAction: mode.clicked()
                    Accessible.onToggleAction: mode.clicked()
                    Keys.onSpacePressed: mode.clicked()
                    Keys.onReturnPressed: mode.clicked()
                    Keys.onEnterPressed: mode.clicked()

                    onClicked: block.detailController.chooseMode(index)

                    TapHandler {
                        onTapped: mode.clicked()
                    }

                    PlainLabel {
                        id: title
                        anchors.fill: parent
                        text: mode.entry.title
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: AppTheme.fontSizeCallout
                        font.weight: mode.selected ? Font.DemiBold : Font.Medium
                        color: mode.selected ? AppTheme.textPrimary : AppTheme.textSecondary
                        Accessible.ignored: true
                    }

                    FocusRing {
                        shown: mode.activeFocus
                        cornerRadius: mode.height / 2
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "detailFanSection"
        visible: block.climate.showsFans
        Layout.fillWidth: true
        spacing: AppTheme.spacingM

        PlainLabel {
            text: block.climate.fanTitle
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.DemiBold
            color: AppTheme.textPrimary
            Accessible.role: Accessible.Heading
        }

        PlainComboBox {
            objectName: "detailFanPicker"
            Layout.fillWidth: true
            font.pixelSize: AppTheme.fontSizeCallout
            font.weight: Font.Medium
            fillOpacity: 0.1
            listMaxHeight: block.fanListMaxHeight
            accessibleName: block.climate.fanTitle
            model: block.climate.fanTitles
            selectedIndex: block.climate.fanIndex
            onPicked: (index) => block.detailController.chooseFan(index)
        }
    }
}
