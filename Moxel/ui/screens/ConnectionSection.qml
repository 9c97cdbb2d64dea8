// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound

import QtQuick
import Moxel.UI

// The connection section: the server address (with the servers found on the
// local network), the access token, the test and the save. Everything it
// shows and does is the form's.
SettingsSection {
    id: section

    required property ConnectionForm form

    title: L10n.isPortuguese ? "Conexão" : "Connection"

    component Caption: PlainLabel {
        width: parent.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font.pixelSize: AppTheme.fontSizeCallout
        color: AppTheme.textTertiary
    }

    PlainLabel {
        objectName: "storedConnectionProblem"
        width: parent.width
        visible: text.length > 0
        text: section.form.storedConnectionProblem
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: AppTheme.dangerRed
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Caption {
        id: urlTitle
        text: L10n.isPortuguese ? "URL do servidor" : "Server URL"
    }

    SettingsTextField {
        id: urlField
        objectName: "urlField"
        width: parent.width
        text: section.form.urlInput
        placeholderText: "https://homeassistant.example.com"
        accessibleName: urlTitle.text
        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        onTextEdited: section.form.urlInput = text
    }

    Row {
        objectName: "httpWarning"
        width: parent.width
        spacing: AppTheme.spacingS
        visible: section.form.warnsOfHttp

        SymbolIcon {
            id: httpSymbol
            name: "lock.open"
            size: AppTheme.iconSizeMedium
            color: httpText.color
        }

        Caption {
            id: httpText
            width: parent.width - httpSymbol.width - parent.spacing
            text: L10n.isPortuguese ? "HTTP não criptografa seu token. Use HTTPS para acesso remoto."
                                    : "HTTP doesn't encrypt your token. Use HTTPS for remote access."
            color: AppTheme.amberText
        }
    }

    Caption {
        objectName: "discoveryError"
        visible: text.length > 0
        text: section.form.discoveryError
    }

    Repeater {
        model: section.form.serverTitles

        SettingsButton {
            required property int index
            required property string modelData

            objectName: "discoveredServer"
            systemName: "network"
            text: modelData
            maximumLabelWidth: section.width - AppTheme.serverNameInset
            onClicked: section.form.chooseServerAt(index)
        }
    }

    Caption {
        id: tokenTitle
        text: L10n.isPortuguese ? "Token de acesso" : "Access token"
    }

    Row {
        width: parent.width
        spacing: AppTheme.spacingS

        SettingsTextField {
            id: tokenField
            objectName: "tokenField"
            width: parent.width - eyeButton.width - pasteButton.width - 2 * parent.spacing
            echoMode: section.form.showToken ? TextInput.Normal : TextInput.Password
            passwordCharacter: "\u2022"
            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                              | Qt.ImhNoAutoUppercase
            placeholderText: L10n.isPortuguese ? "Token de longa duração" : "Long-lived token"
            accessibleName: tokenTitle.text

            // Assistive technology reads a text field's "text" property; here
            // it finds what the field shows (dots while masked), never more.
            // The form reads and writes the typed characters itself.
            readonly property string text: displayText

            // A password edit while masked, named by its title in both states
            // (QuickItemAccessible gives a masked field its name back).
            Accessible.passwordEdit: !section.form.showToken

            onTextEdited: section.form.takeTokenFrom(tokenField)
            Component.onCompleted: section.form.putTokenInto(tokenField)

            Connections {
                target: section.form
                function onTokenInputChanged() {
                    section.form.putTokenInto(tokenField)
                }
            }
        }

        SettingsButton {
            id: eyeButton
            objectName: "showTokenButton"
            systemName: section.form.showToken ? "eye.slash" : "eye"
            accessibleName: section.form.showToken ? (L10n.isPortuguese ? "Ocultar token" : "Hide token")
                                                   : (L10n.isPortuguese ? "Mostrar token" : "Show token")
            toolTipText: accessibleName
            height: tokenField.height
            onClicked: section.form.toggleShowToken()
        }

        SettingsButton {
            id: pasteButton
            objectName: "pasteButton"
            text: L10n.isPortuguese ? "Colar" : "Paste"
            height: tokenField.height
            onClicked: section.form.pasteToken()
        }
    }

    Caption {
        text: L10n.isPortuguese
              ? "Crie um token de longa duração em Perfil → Segurança no Home Assistant. A credencial é armazenada somente no chaveiro do sistema."
              : "Create a long-lived token under Profile → Security in Home Assistant. The credential is stored only in the system keyring."
    }

    Item {
        width: parent.width
        height: saveButton.height

        Row {
            spacing: AppTheme.spacingM
            anchors.verticalCenter: parent.verticalCenter

            SettingsButton {
                id: testButton
                objectName: "testButton"
                text: section.form.testing ? (L10n.isPortuguese ? "Testando…" : "Testing…")
                                           : (L10n.isPortuguese ? "Testar conexão" : "Test connection")
                enabled: section.form.canTest && !section.form.testing
                onClicked: section.form.testConnection()
            }

            SymbolIcon {
                objectName: "testingIndicator"
                anchors.verticalCenter: parent.verticalCenter
                visible: section.form.testing
                name: "arrow.clockwise"
                size: AppTheme.iconSizeMedium
                color: AppTheme.textSecondary

                RotationAnimation on rotation {
                    running: section.form.testing && AppTheme.animationsEnabled
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
        }

        SettingsButton {
            id: saveButton
            objectName: "saveButton"
            anchors.right: parent.right
            prominent: true
            text: L10n.isPortuguese ? "Salvar e conectar" : "Save and connect"
            enabled: section.form.canSave
            onClicked: section.form.save()
        }
    }

    PlainLabel {
        objectName: "testResult"
        width: parent.width
        visible: section.form.hasResult
        text: section.form.resultText
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: AppTheme.textSecondary
    }

    Row {
        objectName: "savedLine"
        spacing: AppTheme.spacingS
        visible: section.form.saved

        readonly property color green: AppTheme.greenText

        SymbolIcon {
            name: "checkmark.circle"
            size: AppTheme.iconSizeMedium
            color: parent.green
        }

        PlainLabel {
            text: L10n.isPortuguese ? "Configurações salvas." : "Settings saved."
            color: parent.green
        }
    }

    PlainLabel {
        objectName: "savingError"
        width: parent.width
        visible: text.length > 0
        text: section.form.savingError
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: AppTheme.dangerRed
    }
}
