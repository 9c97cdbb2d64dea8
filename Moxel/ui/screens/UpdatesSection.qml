// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Moxel.UI

// The updates section: the running version and the manual check, the
// launch-check switch, the last check's result, the warning of a build that
// cannot install updates itself, and for a newer release its notes and what
// its update's status allows (download, progress, restart, installing).
// Every row and text comes from the section's rules; the buttons are the
// store's operations.
SettingsSection {
    id: section

    required property HomeAssistantStore store
    readonly property UpdatesSectionState updates: UpdatesSectionState {
        objectName: "updatesSectionState"
        source: section.store.inAppUpdate
    }
    readonly property var info: updates.section

    title: info.title

    Item {
        width: parent.width
        implicitHeight: Math.max(versionLabel.implicitHeight, checkButton.implicitHeight)

        PlainLabel {
            id: versionLabel
            objectName: "updatesVersion"
            anchors.left: parent.left
            anchors.right: checkButton.left
            anchors.rightMargin: AppTheme.spacingL
            anchors.verticalCenter: parent.verticalCenter
            text: section.info.versionText
        }

        SettingsButton {
            id: checkButton
            objectName: "checkForUpdatesButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: section.info.checkTitle
            enabled: section.info.checkEnabled
            onClicked: section.updates.check()
        }
    }

    SettingsSwitch {
        objectName: "autoCheckUpdatesSwitch"
        width: parent.width
        text: section.info.autoCheckTitle
        value: section.store.settings.autoCheckUpdates
        onSwitched: (on) => section.store.settings.autoCheckUpdates = on
    }

    PlainLabel {
        objectName: "updateCheckMessage"
        width: parent.width
        visible: text.length > 0
        text: section.info.checkMessage
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font.pixelSize: AppTheme.fontSizeCallout
    }

    PlainLabel {
        objectName: "updateKeyWarning"
        width: parent.width
        visible: text.length > 0
        text: section.info.keyWarning
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font.pixelSize: AppTheme.fontSizeFootnote
        color: AppTheme.textSecondary
    }

    PlainLabel {
        objectName: "releaseNotes"
        width: parent.width
        visible: section.info.showsRelease && text.length > 0
        text: section.info.releaseNotes
        wrapMode: Text.Wrap
        maximumLineCount: 6
        elide: Text.ElideRight
        font.pixelSize: AppTheme.fontSizeFootnote
        color: AppTheme.textSecondary
    }

    PlainLabel {
        objectName: "updateFailure"
        width: parent.width
        visible: section.info.showsRelease && text.length > 0
        text: section.info.failureMessage
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: AppTheme.dangerRed
    }

    Row {
        objectName: "downloadRow"
        width: parent.width
        visible: section.info.showsDownloadRow
        spacing: AppTheme.spacingXL

        SettingsButton {
            objectName: "downloadUpdateButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: section.info.offersDownload
            prominent: true
            systemName: "arrow.down.circle.fill"
            text: section.info.downloadTitle
            onClicked: section.updates.download()
        }

        PlainTextButton {
            objectName: "downloadsPageLink"
            anchors.verticalCenter: parent.verticalCenter
            visible: section.info.pageURL.toString().length > 0
            text: section.info.pageLinkTitle + " ↗"
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.Medium
            textColor: AppTheme.amberText
            onClicked: section.store.openWebPage(section.info.pageURL)
        }
    }

    Item {
        objectName: "downloadProgress"
        width: parent.width
        height: AppTheme.spacingS
        visible: section.info.showsProgress

        Accessible.role: Accessible.ProgressBar
        Accessible.name: section.info.progressName

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: AppTheme.withOpacity(AppTheme.surface, 0.14)
        }

        Rectangle {
            width: parent.width * section.info.progress
            height: parent.height
            radius: height / 2
            color: AppTheme.amberAccent
        }
    }

    SettingsButton {
        objectName: "restartAndUpdateButton"
        visible: section.info.showsRestart
        prominent: true
        systemName: "arrow.clockwise"
        text: section.info.restartTitle
        onClicked: section.updates.restart()
    }

    // Only while installing: the indicator (which animates) and what it
    // waits for.
    Row {
        objectName: "installingRow"
        visible: section.info.showsInstalling
        spacing: AppTheme.spacingM

        Loader {
            anchors.verticalCenter: parent.verticalCenter
            active: section.info.showsInstalling
            sourceComponent: BusyIndicator {
                implicitWidth: AppTheme.controlHeightXS
                implicitHeight: AppTheme.controlHeightXS
                padding: 0
                palette.dark: AppTheme.textSecondary
            }
        }

        PlainLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: section.info.installingName
            color: AppTheme.textSecondary
        }
    }
}
