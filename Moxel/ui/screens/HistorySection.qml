// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import Moxel.UI

// The local history section: the history's storage error, then the last 50
// commands as a list that opens and closes, newest first, and the button
// that clears them. Entries recorded while the window is open appear on top.
SettingsSection {
    id: section

    required property HistoryList history

    title: L10n.isPortuguese ? "Histórico local" : "Local history"

    PlainLabel {
        objectName: "historyError"
        width: parent.width
        visible: text.length > 0
        text: section.history.persistenceError
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: AppTheme.dangerRed
    }

    StateToggle {
        id: disclosure
        objectName: "historyDisclosure"
        width: parent.width
        implicitHeight: AppTheme.controlHeightM
        text: L10n.isPortuguese ? "Últimos 50 registros" : "Last 50 entries"
        // Qt names no expanded state for assistive technology; the list's
        // open state is the button's checked state.
        value: section.history.expanded
        onSwitched: (on) => section.history.expanded = on

        Accessible.role: Accessible.Button
        Accessible.name: text

        contentItem: Row {
            spacing: AppTheme.spacingM

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: AppTheme.iconSizeSmall
                rotation: section.history.expanded ? 90 : 0
                color: AppTheme.textSecondary

                Behavior on rotation {
                    enabled: AppTheme.animationsEnabled
                    NumberAnimation { duration: AppTheme.duration(0.15) }
                }
            }

            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: disclosure.text
                font.weight: Font.Medium
                Accessible.ignored: true
            }
        }

        background: Item {
            FocusRing {
                shown: disclosure.visualFocus
                cornerRadius: AppTheme.labelCornerRadius
            }
        }
    }

    // The drawer keeps the list's height in the section; the list opens
    // and closes inside a clip that reaches the focus ring's width past it
    // on every side, so the ring of "Clear history" at the list's foot and
    // edge is drawn whole.
    Item {
        id: drawer
        objectName: "historyDrawer"
        width: parent.width
        height: section.history.expanded ? list.implicitHeight : 0
        visible: height > 0

        Behavior on height {
            enabled: AppTheme.animationsEnabled
            NumberAnimation { duration: AppTheme.duration(0.2); easing.type: Easing.OutCubic }
        }

        Item {
            objectName: "historyReveal"
            x: -AppTheme.focusRingOutset
            y: -AppTheme.focusRingOutset
            width: drawer.width + 2 * AppTheme.focusRingOutset
            height: drawer.height + 2 * AppTheme.focusRingOutset
            clip: true

            Column {
                id: list
                x: AppTheme.focusRingOutset
                y: AppTheme.focusRingOutset
                width: drawer.width
                spacing: AppTheme.spacingL

                PlainLabel {
                    objectName: "historyEmpty"
                    visible: section.history.count === 0
                    text: L10n.isPortuguese ? "Nenhuma ação registrada" : "No recorded actions"
                }

                Repeater {
                    objectName: "historyRows"
                    model: section.history.entries

                    Column {
                        id: entry

                        required property string formattedTime
                        required property string entityName
                        required property string action
                        required property string outcomeLabel
                        required property var authenticated

                        width: list.width
                        spacing: AppTheme.spacingXXS

                        Accessible.role: Accessible.ListItem
                        Accessible.name: first.text + ", " + second.text
                                         + (third.visible ? ", " + third.text : "")

                        PlainLabel {
                            id: first
                            width: parent.width
                            text: entry.formattedTime + " · " + entry.entityName
                            Accessible.ignored: true
                        }

                        PlainLabel {
                            id: second
                            width: parent.width
                            text: entry.action + " · " + entry.outcomeLabel
                            font.pixelSize: AppTheme.fontSizeCallout
                            color: AppTheme.textTertiary
                            Accessible.ignored: true
                        }

                        PlainLabel {
                            id: third
                            objectName: "authenticatedLine"
                            visible: entry.authenticated === true
                            text: L10n.isPortuguese ? "Autenticado pelo sistema" : "Authenticated by the system"
                            font.pixelSize: AppTheme.fontSizeCallout
                            Accessible.ignored: true
                        }
                    }
                }

                SettingsButton {
                    objectName: "clearHistoryButton"
                    destructive: true
                    text: L10n.isPortuguese ? "Limpar histórico" : "Clear history"
                    onClicked: section.history.clear()
                }
            }
        }
    }
}
