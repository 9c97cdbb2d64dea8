// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Moxel.UI

// Every control of the kit on one page, for looking at both themes.
Rectangle {
    id: page

    property real brightness: 64
    property real detailBrightness: 38

    width: PopoverRules.popoverWidth()
    height: column.implicitHeight + 32
    color: AppTheme.solidBackground

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PlainLabel {
                Layout.fillWidth: true
                text: L10n.isPortuguese ? "Minha Casa" : "My Home"
                font.pixelSize: 17
                font.weight: Font.Bold
            }
            CircularIconButton { systemName: "arrow.clockwise"; isHighlighted: false; helpText: "Refresh Home Assistant states" }
            CircularIconButton { systemName: "gearshape"; isHighlighted: false; helpText: "Home Assistant settings" }
            CircularIconButton { systemName: "magnifyingglass"; isHighlighted: true; helpText: "Search devices" }
        }

        NavigationBackButton { label: L10n.isPortuguese ? "Voltar" : "Back" }

        GlassCard {
            Layout.fillWidth: true
            cornerRadius: AppTheme.controlCornerRadius
            fill: AppTheme.withOpacity(AppTheme.surface, 0.06)
            borderColor: AppTheme.withOpacity(AppTheme.surface, 0.12)
            lineWidth: 1
            leftPadding: 10
            rightPadding: 10
            topPadding: 7
            bottomPadding: 7
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon { name: "magnifyingglass"; size: 12; color: AppTheme.withOpacity(AppTheme.text, 0.5) }
                PlainLabel {
                    Layout.fillWidth: true
                    text: "Search devices or type a command"
                    color: AppTheme.withOpacity(AppTheme.text, 0.5)
                    font.pixelSize: 12
                }
                SymbolIcon { name: "xmark.circle.fill"; size: 12; color: AppTheme.withOpacity(AppTheme.text, 0.5) }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 10
            rowSpacing: 8

            Repeater {
                model: [
                    { name: "Cinema", icon: "film.stack.fill", active: true },
                    { name: "Good night in the whole house", icon: "moon.stars.fill", active: false },
                    { name: "Dinner", icon: "fork.knife", active: false },
                    { name: "Arrive home", icon: "house.fill", active: false }
                ]
                delegate: GlassCard {
                    id: pill
                    required property var modelData
                    required property int index
                    readonly property bool isHovered: index === 1
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    z: isHovered ? 100 : 1
                    cornerRadius: AppTheme.cardCornerRadius
                    fill: AppTheme.withOpacity(AppTheme.surface, 0.06)
                    fillGradient: modelData.active ? AppTheme.activeSceneFill : null
                    borderColor: AppTheme.withOpacity(AppTheme.surface, 0.1)
                    borderGradient: modelData.active ? AppTheme.activeSceneBorder : null
                    lineWidth: 1.2
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 9
                    bottomPadding: 9

                    RoundedShadow {
                        visible: pill.modelData.active
                        anchors.fill: parent
                        anchors.margins: -margin
                        z: -2
                        cornerRadius: AppTheme.cardCornerRadius
                        blurRadius: 8
                        offsetY: 3
                        color: Qt.rgba(0.58, 0.35, 0.85, 0.32)
                    }

                    contentItem: RowLayout {
                        spacing: 9
                        Rectangle {
                            implicitWidth: 32
                            implicitHeight: 32
                            radius: 16
                            color: AppTheme.withOpacity(AppTheme.surface, pill.modelData.active ? 0.22 : 0.08)
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: pill.modelData.icon
                                size: 13.5
                                color: pill.modelData.active ? "white" : AppTheme.withOpacity(AppTheme.text, 0.78)
                            }
                        }
                        TruncatedTextWithPopover {
                            Layout.fillWidth: true
                            displayText: pill.modelData.name
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            isParentHovered: pill.isHovered
                        }
                    }
                }
            }
        }

        PlainLabel {
            text: L10n.isPortuguese ? "Brilho" : "Brightness"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: AppTheme.withOpacity(AppTheme.text, 0.6)
        }

        TactileSlider {
            objectName: "draggedSlider"
            Layout.fillWidth: true
            percentage: page.brightness
            fillColor: AppTheme.amberAccent
            onPercentageEdited: (value) => page.brightness = value
        }

        TactileSlider {
            Layout.fillWidth: true
            percentage: 0
            fillColor: AppTheme.cyanClimate
        }

        TactileSlider {
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            percentage: page.detailBrightness
            fillColor: Qt.rgba(1.0, 0.78, 0.45, 1)
            showPercentageInside: true
            onPercentageEdited: (value) => page.detailBrightness = value
        }

        RowLayout {
            spacing: 10
            Repeater {
                model: ["lightbulb.fill", "lamp.table.fill", "fan.fill", "air.conditioner.horizontal.fill",
                        "lock.open.fill", "tv.fill", "figure.walk.motion", "door.left.hand.open",
                        "thermometer.medium", "bolt.fill", "no.such.symbol"]
                delegate: SymbolIcon {
                    required property string modelData
                    name: modelData
                    size: 16
                    color: index % 3 === 0 ? AppTheme.amberAccent : index % 3 === 1 ? AppTheme.greenOnline : AppTheme.dangerRed
                    required property int index
                }
            }
        }

        GlassCard {
            Layout.fillWidth: true
            cornerRadius: 10
            fill: AppTheme.withOpacity(AppTheme.amberAccent, 0.18)
            borderColor: AppTheme.withOpacity(AppTheme.amberAccent, 0.35)
            lineWidth: 1
            padding: 8
            contentItem: RowLayout {
                spacing: 8
                SymbolIcon { name: "sparkles"; size: 12; color: AppTheme.amberAccent }
                PlainLabel {
                    Layout.fillWidth: true
                    text: L10n.isPortuguese ? "Moxel v1.2.0 disponível!" : "Moxel v1.2.0 available!"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                SymbolIcon { name: "xmark"; size: 9; color: AppTheme.withOpacity(AppTheme.text, 0.55) }
            }
        }

        // The spinner (stopped: motion is off while the gallery renders) and
        // a scroll bar held visible over a list longer than its view.
        RowLayout {
            spacing: 12

            PlainBusyIndicator {}

            Rectangle {
                width: 120
                height: 60
                color: AppTheme.withOpacity(AppTheme.surface, 0.05)

                Flickable {
                    id: scrolled
                    anchors.fill: parent
                    contentHeight: 240
                    clip: true
                    T.ScrollBar.vertical: PlainScrollBar {
                        policy: T.ScrollBar.AlwaysOn
                    }
                }
            }
        }
    }
}
