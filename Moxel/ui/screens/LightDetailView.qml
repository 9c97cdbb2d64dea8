// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Moxel.UI

// The detail page of one device, for every domain: the back button, the
// header with the name, room and status and the power button, the progress
// or failure of its last command, the controls of a light or thermostat (or
// a large status line), the favourite button and the entity id. A device the
// store no longer has shows a one-line notice instead.
//
// The page is keyed on the controller's `deviceId`; the controller reads the
// device from the store on every change, so the page keeps no copy of it. The
// host places it in a scroll view with 16 of padding; the page adds none.
FocusScope {
    id: view

    // The device's page on the store: DeviceDetailController { store; deviceId }.
    required property DeviceDetailController detailController
    readonly property var detail: detailController.page

    // The power button is larger than the kit's round buttons: it is the
    // page's main control.
    readonly property real powerButtonSize: 44
    // The width of the power button's ring and of the rule above the entity id.
    readonly property real hairline: 1
    // How faint a control that takes no input is drawn.
    readonly property real disabledOpacity: 0.45

    implicitHeight: detail.present ? column.implicitHeight : removedNotice.implicitHeight

    // The keyboard starts on the back button.
    function focusFirstControl() {
        if (view.detail.present)
            backButton.forceActiveFocus()
    }

    PlainLabel {
        id: removedNotice
        objectName: "deviceRemovedNotice"
        visible: !view.detail.present
        width: parent.width
        text: view.detail.removedText
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        id: column
        visible: view.detail.present
        width: parent.width
        spacing: AppTheme.spacingXS + AppTheme.spacingL

        NavigationBackButton {
            id: backButton
            objectName: "detailBackButton"
            label: view.detail.backText
            focus: true
            onClicked: view.detailController.close()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.spacingM

            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.spacingXXS

                PlainLabel {
                    objectName: "detailName"
                    Layout.fillWidth: true
                    text: view.detail.name
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.fontSizeTitle
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                }

                PlainLabel {
                    objectName: "detailSubtitle"
                    Layout.fillWidth: true
                    text: view.detail.subtitle
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.fontSizeBody
                    font.weight: Font.Medium
                    color: AppTheme.textTertiary
                }
            }

            StateToggle {
                id: powerButton
                objectName: "detailPowerButton"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: view.powerButtonSize
                implicitHeight: view.powerButtonSize
                enabled: view.detail.canToggle

                readonly property bool isOn: view.detail.isOn
                readonly property color accent: view.detail.accent

                value: powerButton.isOn

                Accessible.role: Accessible.Button
                Accessible.name: view.detail.toggleName

                onSwitched: view.detailController.togglePower()

                background: Item {
                    RoundedShadow {
                        anchors.fill: parent
                        anchors.margins: -margin
                        visible: powerButton.isOn
                        cornerRadius: view.powerButtonSize / 2
                        blurRadius: AppTheme.spacingL
                        color: AppTheme.withOpacity(powerButton.accent, 0.55)
                    }

                    Rectangle {
                        objectName: "powerCircle"
                        anchors.fill: parent
                        radius: width / 2
                        color: powerButton.isOn ? AppTheme.withOpacity(powerButton.accent, 0.28)
                                                : AppTheme.withOpacity(AppTheme.surface, 0.08)
                        border.width: view.hairline
                        border.color: powerButton.isOn ? AppTheme.withOpacity(powerButton.accent, 0.65)
                                                       : AppTheme.withOpacity(AppTheme.surface, 0.15)
                    }

                    FocusRing {
                        shown: powerButton.visualFocus
                        cornerRadius: view.powerButtonSize / 2
                    }
                }

                contentItem: SymbolIcon {
                    name: "power"
                    size: AppTheme.iconSizeHero
                    color: powerButton.isOn ? powerButton.accent : AppTheme.textTertiary
                    opacity: powerButton.enabled ? 1 : view.disabledOpacity
                }
            }
        }

        // The line of the last command's progress keeps its place while
        // there is none: were it to come and go, the controls below would
        // move away from a pointer that clicks them in quick succession.
        Item {
            objectName: "detailCommandStatusLine"
            Layout.fillWidth: true
            implicitHeight: statusLabel.visible ? Math.max(statusLabel.implicitHeight, statusMetrics.height)
                                                : statusMetrics.height

            FontMetrics {
                id: statusMetrics
                font: statusLabel.font
            }

            PlainLabel {
                id: statusLabel
                objectName: "detailCommandStatus"
                visible: view.detail.statusText.length > 0
                width: parent.width
                text: view.detail.statusText
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font.pixelSize: AppTheme.fontSizeCallout
                color: AppTheme.textTertiary
            }
        }

        PopoverPushButton {
            objectName: "detailRetryButton"
            visible: view.detail.statusFailed
            text: view.detail.retryText
            onClicked: view.detailController.retry()
        }

        Loader {
            objectName: "detailControls"
            Layout.fillWidth: true
            active: view.detail.showsLightControls || view.detail.showsClimateControls
            visible: active
            // An unavailable, read-only or moving device shows its controls
            // dimmed, without taking input.
            enabled: view.detail.controlsEnabled
            opacity: enabled ? 1 : view.disabledOpacity
            sourceComponent: view.detail.showsLightControls ? lightControls : climateControls
        }

        ColumnLayout {
            objectName: "detailStatusBlock"
            visible: view.detail.showsStatusBlock
            Layout.fillWidth: true
            spacing: AppTheme.spacingXS + AppTheme.spacingL

            PlainLabel {
                objectName: "detailStatusLine"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacingXXL
                Layout.bottomMargin: AppTheme.spacingXXL
                text: view.detail.statusLine
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.fontSizeHeadline
            }

            Row {
                objectName: "detailReadOnlyNote"
                visible: view.detail.showsReadOnlyNote
                spacing: AppTheme.spacingXS

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "info.circle"
                    size: AppTheme.iconSizeMedium
                    color: AppTheme.textTertiary
                }

                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.detail.readOnlyText
                    font.pixelSize: AppTheme.fontSizeCallout
                    color: AppTheme.textTertiary
                }
            }
        }

        PopoverPushButton {
            objectName: "detailFavoriteButton"
            text: view.detail.favoriteTitle
            systemName: view.detail.favoriteSymbol
            onClicked: view.detailController.toggleFavorite()
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.spacingXXS
            implicitHeight: view.hairline
            color: AppTheme.withOpacity(AppTheme.surface, 0.1)
        }

        PlainLabel {
            objectName: "detailEntityText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: view.detail.entityText
            wrapMode: Text.WrapAnywhere
            font.pixelSize: AppTheme.fontSizeFootnote
            font.weight: Font.Medium
            color: AppTheme.textTertiary
        }
    }

    // Qt 6.4 cannot build a component bound to this file (pragma
    // ComponentBehavior: Bound) from a Loader, so the blocks reach the ids
    // here unqualified.
    // qmllint disable unqualified
    Component {
        id: lightControls

        LightControls {
            detailController: view.detailController
        }
    }

    Component {
        id: climateControls

        ClimateControls {
            detailController: view.detailController
        }
    }
}
