// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The security section: the owner's authentication before opening a lock, a
// garage, a gate or a door, and the question before every light goes off.
SettingsSection {
    id: section

    required property HomeAssistantStore store

    title: L10n.isPortuguese ? "Segurança" : "Security"

    SettingsSwitch {
        objectName: "authenticationSwitch"
        width: parent.width
        text: L10n.isPortuguese ? "Exigir autenticação para abrir acessos"
                                : "Require authentication to open access controls"
        value: section.store.settings.requireBiometricsForSensitiveActions
        onSwitched: (on) => section.store.settings.requireBiometricsForSensitiveActions = on
    }

    PlainLabel {
        width: parent.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font.pixelSize: AppTheme.fontSizeCallout
        color: AppTheme.textTertiary
        text: L10n.isPortuguese
              ? "Usa a autenticação do sistema: sua senha ou digital, conforme o sistema estiver configurado. Se ela falhar, nenhum comando de abertura é enviado."
              : "Uses the system's authentication: your password or fingerprint, as the system is set up. If authentication fails, no opening command is sent."
    }

    SettingsSwitch {
        objectName: "confirmTurnOffAllSwitch"
        width: parent.width
        text: L10n.isPortuguese ? "Confirmar antes de apagar todas as luzes" : "Confirm before turning off all lights"
        value: section.store.settings.confirmTurnOffAll
        onSwitched: (on) => section.store.settings.confirmTurnOffAll = on
    }
}
