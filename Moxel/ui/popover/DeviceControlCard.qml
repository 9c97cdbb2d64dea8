// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Moxel.UI

// One tile of the device grid: the icon (a tap switches the device), name and
// status (a tap opens the detail page), the progress or failure of its last
// command with a retry button, a brightness slider for a dimmable light that
// is on, and a context menu (secondary click, or the Menu key). It shows the
// cell it is given and reports every action through its signals; it keeps no
// device state of its own.
GlassCard {
    id: card

    // What the card shows, as DeviceGridModel works it out.
    required property deviceCardCell cell

    readonly property string deviceId: cell.id
    readonly property bool isOn: cell.isOn
    readonly property color accent: cell.accent
    // Changes ease in while motion is wanted and the popover is seen.
    readonly property bool eases: AppTheme.animationsEnabled && Window.visibility !== Window.Hidden
    readonly property bool isHovered: hover.hovered
    // The device whose slider the pointer holds; a drag never reaches another
    // device, even if the grid moves this card's place to it meanwhile.
    property string dragDeviceId: ""

    signal toggleRequested()
    signal detailRequested()
    signal brightnessEdited(real percentage)
    signal retryRequested()
    signal favoriteRequested()
    signal webPageRequested(url address)
    // An arrow key the card's controls left alone: the grid moves the
    // keyboard to the neighbouring card.
    signal arrowPressed(int key)

    // Gives the keyboard to the card's first control that takes it.
    function focusFirstControl() {
        if (iconButton.enabled)
            iconButton.forceActiveFocus(Qt.TabFocusReason)
        else
            nameButton.forceActiveFocus(Qt.TabFocusReason)
    }

    objectName: "deviceCard:" + deviceId
    z: isHovered ? 100 : 1
    cornerRadius: AppTheme.cardCornerRadius
    lineWidth: 1.1
    fill: isOn ? AppTheme.withOpacity(accent, 0.14) : AppTheme.withOpacity(AppTheme.surface, 0.05)
    borderColor: isOn ? AppTheme.withOpacity(accent, 0.42) : AppTheme.withOpacity(AppTheme.surface, 0.09)

    // Switching on or off eases the card's colours over 0.18 s, while motion
    // is wanted and someone can see it: a change in a closed popover (a live
    // update) just happens, without waking the process every frame.
    Behavior on fill {
        enabled: card.eases
        ColorAnimation { duration: AppTheme.duration(0.18); easing.type: Easing.InOutQuad }
    }
    Behavior on borderColor {
        enabled: card.eases
        ColorAnimation { duration: AppTheme.duration(0.18); easing.type: Easing.InOutQuad }
    }
    padding: AppTheme.spacingXL
    implicitHeight: Math.max(cell.minimumHeight, column.implicitHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Grouping
    Accessible.ignored: !visible
    Accessible.name: cell.name
    Accessible.description: cell.accessibilityHint.length > 0 ? cell.statusLine + ". " + cell.accessibilityHint
                                                               : cell.statusLine

    // The menu is built when it opens and goes when it closes: a grid of
    // cards carries no menus around. Its file is loaded by its address, so
    // the controls it is made of are loaded only when a menu first opens.
    function openMenu(x, y) {
        const component = Qt.createComponent(Qt.resolvedUrl("DeviceCardMenu.qml"))
        if (!component.createObject(card, {cell: card.cell, card: card, openingPoint: Qt.point(x, y)}))
            console.warn(component.errorString())
    }

    Keys.onMenuPressed: openMenu(AppTheme.spacingXL, AppTheme.spacingXL)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            openMenu(AppTheme.spacingXL, AppTheme.spacingXL)
            event.accepted = true
        } else if (event.modifiers === Qt.NoModifier && (event.key === Qt.Key_Left || event.key === Qt.Key_Right
                                                         || event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
            card.arrowPressed(event.key)
            event.accepted = true
        }
    }

    HoverHandler {
        id: hover
    }

    // Secondary clicks anywhere on the card, under its buttons.
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => card.openMenu(point.position.x, point.position.y)
    }

    // The content is a child of the card rather than its contentItem: its
    // parts have ids, which an item the control builds late cannot hold.
    Item {
        x: card.leftPadding
        y: card.topPadding
        width: card.availableWidth
        height: card.availableHeight

        Column {
            id: column
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: AppTheme.spacingM

            RowLayout {
                width: parent.width
                spacing: AppTheme.spacingM

                StateToggle {
                    id: iconButton
                    objectName: "toggleButton"
                    implicitWidth: AppTheme.roundButtonSize
                    implicitHeight: AppTheme.roundButtonSize
                    enabled: card.cell.canToggle
                    // A switch: screen readers say whether the device is on,
                    // also when it cannot be used (read-only, unavailable).
                    // A click asks the store, which may ask for confirmation
                    // first: the switch shows the device, not the click.
                    value: card.isOn

                    Accessible.role: Accessible.Button
                    Accessible.name: card.cell.toggleLabel
                    Accessible.ignored: !visible

                    onSwitched: card.toggleRequested()

                    background: Rectangle {
                        radius: width / 2
                        color: card.isOn ? AppTheme.withOpacity(card.accent, 0.26)
                                         : AppTheme.withOpacity(AppTheme.surface, 0.08)

                        FocusRing {
                            shown: iconButton.visualFocus
                            cornerRadius: AppTheme.roundButtonSize / 2
                        }
                    }

                    contentItem: SymbolIcon {
                        name: card.cell.icon
                        size: AppTheme.iconSizeLarge
                        color: card.isOn ? (AppTheme.isDark ? card.accent : AppTheme.textSecondary)
                                         : AppTheme.textTertiary
                    }
                }

                T.AbstractButton {
                    id: nameButton
                    objectName: "detailArea"
                    Layout.fillWidth: true
                    implicitHeight: implicitContentHeight
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true

                    Accessible.role: Accessible.Button
                    Accessible.name: card.cell.name
                    Accessible.description: card.cell.statusLine
                    Accessible.ignored: !visible
                    Accessible.onPressAction: nameButton.clicked()
                    Keys.onReturnPressed: nameButton.clicked()
                    Keys.onEnterPressed: nameButton.clicked()

                    PlainToolTip {
                        shown: nameButton.hovered
                        text: card.cell.name
                    }

                    onClicked: card.detailRequested()

                    contentItem: Column {
                        spacing: AppTheme.spacingXXS

                        PlainLabel {
                            objectName: "deviceName"
                            width: parent.width
                            text: card.cell.name
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            font.pixelSize: AppTheme.fontSizeBody
                            font.weight: Font.DemiBold
                            Accessible.ignored: true
                        }

                        PlainLabel {
                            objectName: "deviceStatusLine"
                            width: parent.width
                            text: card.cell.statusLine
                            maximumLineCount: 1
                            font.pixelSize: AppTheme.fontSizeCallout
                            font.weight: Font.Medium
                            color: AppTheme.textTertiary
                            Accessible.ignored: true
                        }
                    }

                    FocusRing {
                        shown: nameButton.visualFocus
                        cornerRadius: AppTheme.labelCornerRadius
                    }
                }

                SymbolButton {
                    objectName: "chevronButton"
                    systemName: "chevron.right"
                    symbolSize: AppTheme.iconSizeSmall
                    symbolColor: AppTheme.textTertiary
                    accessibleName: card.cell.detailsLabel
                    onClicked: card.detailRequested()
                }
            }

            // The parts most cards never show are built when first shown:
            // the progress or failure of the last command, and the slider.
            // They reach the card's ids unqualified: Qt 6.4 cannot build a
            // component bound to its file (pragma ComponentBehavior: Bound)
            // from a Loader, so this file is not bound.
            // qmllint disable unqualified
            Loader {
                objectName: "commandStatusRow"
                width: parent.width
                active: card.cell.statusText.length > 0
                visible: active
                sourceComponent: RowLayout {
                    spacing: AppTheme.spacingM

                    PlainLabel {
                        objectName: "commandStatusText"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: card.cell.statusText
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        font.pixelSize: AppTheme.fontSizeCaption
                        color: AppTheme.textTertiary
                    }

                    PopoverPushButton {
                        objectName: "retryButton"
                        Layout.alignment: Qt.AlignTop
                        visible: card.cell.statusFailed
                        systemName: "arrow.clockwise"
                        Accessible.name: card.cell.retryLabel
                        onClicked: card.retryRequested()
                    }
                }
            }

            Loader {
                id: sliderSlot
                width: parent.width
                height: AppTheme.controlHeightXS
                visible: card.cell.showsSlider
                active: false
                // Once built, it stays: hidden, never destroyed, when the
                // light goes off mid-drag, the press it holds ends cleanly.
                Binding {
                    target: sliderSlot
                    property: "active"
                    when: card.cell.showsSlider
                    value: true
                    restoreMode: Binding.RestoreNone
                }
                sourceComponent: TactileSlider {
                    objectName: "brightnessSlider"
                    percentage: card.cell.brightness
                    fillColor: card.accent
                    accessibleName: card.cell.brightnessLabel

                    onIsDraggingChanged: card.dragDeviceId = isDragging ? card.deviceId : ""
                    onPercentageEdited: (value) => {
                        if (!isDragging || card.dragDeviceId === card.deviceId)
                            card.brightnessEdited(value)
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
