// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Moxel.UI

// The row at the top of the dashboard: the application's icon (when the
// host gives one), the title with the connection status under it, and the
// refresh, settings and search buttons.
RowLayout {
    id: header

    required property HomeAssistantStore store
    required property PopoverController controller
    property url applicationIcon: ""

    readonly property bool healthy: controller.sections.statusDotIsGreen
    readonly property string statusText: store.connectionStatus.labelText

    spacing: AppTheme.spacingL

    Item {
        objectName: "applicationIcon"
        visible: String(header.applicationIcon).length > 0
        Layout.preferredWidth: AppTheme.applicationIconSize
        Layout.preferredHeight: AppTheme.applicationIconSize

        RoundedShadow {
            anchors.fill: parent
            anchors.margins: -margin
            cornerRadius: AppTheme.smallCardCornerRadius
            blurRadius: 3
            offsetY: 1
            color: Qt.rgba(0, 0, 0, 0.35)
        }

        SvgPicture {
            anchors.fill: parent
            source: header.applicationIcon
        }
    }

    Column {
        Layout.fillWidth: true
        spacing: AppTheme.spacingXXS

        PlainLabel {
            text: "Moxel"
            font.pixelSize: AppTheme.fontSizeTitle
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }

        Row {
            width: parent.width
            spacing: AppTheme.spacingS

            Item {
                width: AppTheme.statusDotSize
                height: AppTheme.statusDotSize
                anchors.verticalCenter: parent.verticalCenter

                RoundedShadow {
                    anchors.fill: parent
                    anchors.margins: -margin
                    cornerRadius: dot.radius
                    blurRadius: 4
                    color: AppTheme.withOpacity(dot.color, 0.8)
                }

                Rectangle {
                    id: dot
                    objectName: "statusDot"
                    anchors.fill: parent
                    radius: width / 2
                    color: header.healthy ? AppTheme.greenOnline : "#ff9f0a"
                }
            }

            PlainLabel {
                id: status
                objectName: "statusText"
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                text: header.statusText
                maximumLineCount: 1
                elide: Text.ElideMiddle
                font.pixelSize: AppTheme.fontSizeCallout
                font.weight: Font.Medium
                color: AppTheme.textTertiary

                HoverHandler {
                    id: statusHover
                }

                PlainToolTip {
                    shown: statusHover.hovered
                    text: header.statusText
                }
            }
        }
    }

    Row {
        spacing: AppTheme.spacingM

        CircularIconButton {
            objectName: "refreshButton"
            systemName: "arrow.clockwise"
            isHighlighted: false
            helpText: PopoverRules.tr.refreshHelp()
            onClicked: header.controller.refresh()
        }

        CircularIconButton {
            objectName: "settingsButton"
            systemName: "gearshape"
            isHighlighted: false
            helpText: PopoverRules.tr.settingsHelp()
            onClicked: header.controller.openSettings()
        }

        CircularIconButton {
            objectName: "searchButton"
            systemName: "magnifyingglass"
            isHighlighted: header.store.view.isSearchVisible
            helpText: PopoverRules.tr.searchHelp()
            onClicked: header.controller.toggleSearch()
        }
    }
}
