// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Moxel.UI

// The one update banner the update state chooses: a newer release (with the
// in-app "Update" only when it can be verified), the download's progress, the
// staged release's restart, or a failure. It only shows and forwards.
GlassCard {
    id: banner

    required property PopoverController controller

    readonly property UpdateBannerState updateState: controller.updateState
    readonly property var model: updateState ? updateState.banner : undefined
    readonly property int kind: updateState ? updateState.kind : UpdateBannerState.Kind.None

    // The desktop's plain green, red and orange, which the theme has no name for.
    readonly property color systemGreen: Qt.rgba(0.20, 0.78, 0.35, 1)
    readonly property color systemRed: Qt.rgba(1.0, 0.23, 0.19, 1)
    readonly property color systemOrange: Qt.rgba(1.0, 0.62, 0.04, 1)
    readonly property color tint: kind === UpdateBannerState.Kind.ReadyToInstall ? systemGreen
                                : kind === UpdateBannerState.Kind.Failed ? systemRed : AppTheme.amberAccent

    visible: kind !== UpdateBannerState.Kind.None
    cornerRadius: 8
    lineWidth: 1
    fill: AppTheme.withOpacity(tint, kind === UpdateBannerState.Kind.Failed ? 0.12 : 0.15)
    borderColor: AppTheme.withOpacity(tint, kind === UpdateBannerState.Kind.Failed ? 0.3 : 0.35)
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6

    contentItem: Column {
        spacing: 4

        RowLayout {
            width: parent.width
            spacing: 8

            SymbolIcon {
                name: banner.model ? banner.model.symbolName : ""
                size: 12
                color: banner.kind === UpdateBannerState.Kind.ReadyToInstall ? banner.systemGreen
                     : banner.kind === UpdateBannerState.Kind.Failed ? banner.systemOrange : AppTheme.amberAccent
            }

            PlainLabel {
                objectName: "updateBannerMessage"
                Layout.fillWidth: true
                text: banner.model ? banner.model.message : ""
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: AppTheme.withOpacity(AppTheme.text, 0.95)
            }

            CapsuleButton {
                objectName: "updateButton"
                visible: banner.model ? banner.model.offersUpdate : false
                systemName: "arrow.down.circle.fill"
                text: banner.model ? banner.model.updateTitle : ""
                onClicked: banner.updateState.requestUpdate()
            }

            PlainTextButton {
                id: pageLink
                objectName: "updatePageLink"
                visible: banner.model ? banner.model.offersPageLink : false
                text: banner.model ? banner.model.pageLinkTitle : ""
                font.pixelSize: 10
                font.weight: Font.Bold
                textColor: pageLink.amberText
                onClicked: banner.controller.openWebPage(banner.model.pageURL)
            }

            CapsuleButton {
                objectName: "restartButton"
                visible: banner.model ? banner.model.offersRestart : false
                systemName: "arrow.clockwise"
                text: banner.model ? banner.model.restartTitle : ""
                leftPadding: 8
                rightPadding: 8
                onClicked: banner.updateState.requestRestart()
            }

            SymbolButton {
                objectName: "dismissUpdateButton"
                visible: banner.model ? banner.model.offersDismiss : false
                systemName: "xmark"
                symbolSize: 9
                symbolColor: AppTheme.withOpacity(AppTheme.text, 0.55)
                accessibleName: PopoverRules.tr.dismissLabel()
                onClicked: banner.updateState.dismiss()
            }
        }

        Item {
            objectName: "updateProgress"
            visible: banner.kind === UpdateBannerState.Kind.Downloading
            width: parent.width
            height: 4

            Rectangle {
                anchors.fill: parent
                radius: 2
                color: AppTheme.withOpacity(AppTheme.surface, 0.12)
            }

            Rectangle {
                width: parent.width * (banner.model ? banner.model.progress : 0)
                height: parent.height
                radius: 2
                color: AppTheme.amberAccent
            }
        }
    }
}
