// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Moxel.UI

// The settings window's content: one scrolling form (connection,
// preferences, security, updates, local history) above a bar with "Open Home
// Assistant" and "Done". Every setting is the store's; the view keeps only
// the connection form's editing state and whether the history is open, and
// lives as long as its window, which is hidden and shown again rather than
// rebuilt. Escape is "Done". In the store's theme.
//
// Hosts load it as qrc:/Moxel/UI/SettingsView.qml with the `store`, and the
// `discovery`, `auditLogger` and `desktop` when they have them.
FocusScope {
    id: root

    required property HomeAssistantStore store
    property BonjourDiscovery discovery: null
    property AuditLogger auditLogger: null
    property DesktopIntegration desktop: null

    readonly property ConnectionForm connection: ConnectionForm {
        objectName: "connectionForm"
        store: root.store
        discovery: root.discovery
    }
    readonly property PreferenceChoices choices: PreferenceChoices {
        objectName: "preferenceChoices"
        store: root.store
    }
    readonly property HistoryList history: HistoryList {
        objectName: "historyList"
        logger: root.auditLogger
    }

    implicitWidth: AppTheme.settingsWindowWidth
    implicitHeight: AppTheme.settingsWindowHeight
    focus: true

    Accessible.role: Accessible.Window
    Accessible.name: L10n.isPortuguese ? "Ajustes" : "Settings"

    function done() {
        root.store.view.isShowingSettings = false
    }

    // The window follows the store's appearance setting.
    Binding {
        target: AppTheme
        property: "mode"
        // The setting's enumeration lives in a namespace, and moc names the
        // property's type without it, so Qt 6.4's linter cannot find it.
        value: root.store.settings.themeMode // qmllint disable type
    }

    Shortcut {
        // Qt 6.4's type files do not describe StandardKey to the linter.
        sequences: [StandardKey.Cancel] // qmllint disable unqualified
        onActivated: root.done()
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.solidBackground
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: divider.top
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * form.y
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // A control reached with Tab is scrolled into view.
        FocusScroller {
            flickable: scroller
            margin: AppTheme.spacingXL
        }

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            contentItem: Rectangle {
                implicitWidth: AppTheme.scrollBarWidth
                radius: AppTheme.labelCornerRadius
                color: AppTheme.withOpacity(AppTheme.surface, scrollBar.pressed ? 0.45 : 0.28)
                opacity: scrollBar.active ? 1 : 0.6
            }
        }

        Column {
            id: form
            x: AppTheme.spacingXXXL
            y: AppTheme.spacingXXXL
            width: scroller.width - 2 * x
            spacing: AppTheme.spacingXXXL

            ConnectionSection {
                objectName: "connectionSection"
                width: parent.width
                form: root.connection
            }

            PreferencesSection {
                objectName: "preferencesSection"
                width: parent.width
                store: root.store
                choices: root.choices
                desktop: root.desktop
            }

            SecuritySection {
                objectName: "securitySection"
                width: parent.width
                store: root.store
            }

            UpdatesSection {
                objectName: "updatesSection"
                width: parent.width
                store: root.store
            }

            HistorySection {
                objectName: "historySection"
                width: parent.width
                history: root.history
                visible: root.auditLogger !== null
            }
        }
    }

    Rectangle {
        id: divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        height: 1
        color: AppTheme.withOpacity(AppTheme.surface, 0.12)
    }

    Item {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: doneButton.height + 2 * AppTheme.spacingXXL

        SettingsButton {
            objectName: "openHomeAssistantButton"
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.spacingXXL
            anchors.verticalCenter: parent.verticalCenter
            systemName: "safari"
            text: L10n.isPortuguese ? "Abrir Home Assistant" : "Open Home Assistant"
            onClicked: root.store.openHomeAssistantInBrowser()
        }

        SettingsButton {
            id: doneButton
            objectName: "doneButton"
            anchors.right: parent.right
            anchors.rightMargin: AppTheme.spacingXXL
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.isPortuguese ? "Concluído" : "Done"
            onClicked: root.done()
        }
    }
}
