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
    cornerRadius: AppTheme.smallCardCornerRadius
    lineWidth: 1
    fill: AppTheme.withOpacity(tint, kind === UpdateBannerState.Kind.Failed ? 0.12 : 0.15)
    borderColor: AppTheme.withOpacity(tint, kind === UpdateBannerState.Kind.Failed ? 0.3 : 0.35)
    leftPadding: AppTheme.spacingL
    rightPadding: AppTheme.spacingL
    topPadding: AppTheme.spacingS
    bottomPadding: AppTheme.spacingS

    contentItem: Column {
        spacing: AppTheme.spacingXS

        RowLayout {
            width: parent.width
            spacing: AppTheme.spacingM

            SymbolIcon {
                name: banner.model ? banner.model.symbolName : ""
                size: AppTheme.iconSizeMedium
                color: banner.kind === UpdateBannerState.Kind.ReadyToInstall ? banner.systemGreen
                     : banner.kind === UpdateBannerState.Kind.Failed ? banner.systemOrange : AppTheme.amberAccent
            }

            PlainLabel {
                objectName: "updateBannerMessage"
                Layout.fillWidth: true
                text: banner.model ? banner.model.message : ""
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.fontSizeFootnote
                font.weight: Font.DemiBold
                color: AppTheme.textPrimary
            }

            CapsuleButton {
                objectName: "updateButton"
                visible: banner.model ? banner.model.offersUpdate : false
                systemName: "arrow.down.circle.fill"
                text: banner.model ? banner.model.updateTitle : ""
                onClicked: banner.updateState.requestUpdate()
            }

            PlainTextButton {
                objectName: "updatePageLink"
                visible: banner.model ? banner.model.offersPageLink : false
                text: banner.model ? banner.model.pageLinkTitle : ""
                font.pixelSize: AppTheme.fontSizeCaption
                font.weight: Font.Bold
                textColor: AppTheme.amberText
                onClicked: banner.controller.openWebPage(banner.model.pageURL)
            }

            CapsuleButton {
                objectName: "restartButton"
                visible: banner.model ? banner.model.offersRestart : false
                systemName: "arrow.clockwise"
                text: banner.model ? banner.model.restartTitle : ""
                leftPadding: AppTheme.spacingM
                rightPadding: AppTheme.spacingM
                onClicked: banner.updateState.requestRestart()
            }

            SymbolButton {
                objectName: "dismissUpdateButton"
                visible: banner.model ? banner.model.offersDismiss : false
                systemName: "xmark"
                symbolSize: AppTheme.iconSizeSmall
                symbolColor: AppTheme.textTertiary
                accessibleName: PopoverRules.tr.dismissLabel()
                onClicked: banner.updateState.dismiss()
            }
        }

        Item {
            objectName: "updateProgress"
            visible: banner.kind === UpdateBannerState.Kind.Downloading
            width: parent.width
            height: AppTheme.spacingXS

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: AppTheme.withOpacity(AppTheme.surface, 0.12)
            }

            Rectangle {
                width: parent.width * (banner.model ? banner.model.progress : 0)
                height: parent.height
                radius: height / 2
                color: AppTheme.amberAccent
            }
        }
    }
}
