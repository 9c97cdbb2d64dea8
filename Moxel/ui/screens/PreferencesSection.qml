// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The preferences section: the pickers (appearance, language, opening room,
// tray icon, the two sensors), the global shortcut with what became of it,
// and starting with the system.
SettingsSection {
    id: section

    required property HomeAssistantStore store
    required property PreferenceChoices choices
    property DesktopIntegration desktop: null

    title: L10n.isPortuguese ? "Preferências" : "Preferences"

    component PickerRow: Item {
        id: row

        property string title
        property SettingsPicker picker
        property alias comboName: combo.objectName

        width: parent.width
        height: Math.max(combo.height, label.implicitHeight)

        PlainLabel {
            id: label
            anchors.left: parent.left
            anchors.right: combo.left
            anchors.rightMargin: AppTheme.spacingXL
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            Accessible.ignored: true
        }

        // Shows the option that matches the setting (none when the stored
        // value matches no option) and writes only when the user picks.
        PlainComboBox {
            id: combo
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(AppTheme.pickerMaximumWidth, row.width * 0.58)
            implicitHeight: AppTheme.controlHeightXL
            accessibleName: row.title
            accentHighlight: true
            model: row.picker ? row.picker.titles : []
            selectedIndex: row.picker ? row.picker.currentIndex : -1
            onPicked: (index) => {
                if (row.picker)
                    row.picker.choose(index)
            }
        }
    }

    component Note: PlainLabel {
        width: parent.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font.pixelSize: AppTheme.fontSizeCallout
    }

    PickerRow {
        title: L10n.isPortuguese ? "Aparência" : "Appearance"
        picker: section.choices.theme
        comboName: "themePicker"
    }

    PickerRow {
        title: L10n.isPortuguese ? "Idioma" : "Language"
        picker: section.choices.language
        comboName: "languagePicker"
    }

    PickerRow {
        title: L10n.isPortuguese ? "Cômodo inicial" : "Opening room"
        picker: section.choices.openingRoom
        comboName: "openingRoomPicker"
    }

    PickerRow {
        title: L10n.isPortuguese ? "Ícone na bandeja" : "Tray icon"
        picker: section.choices.menuBar
        comboName: "menuBarPicker"
    }

    PickerRow {
        title: L10n.isPortuguese ? "Sensor de temperatura" : "Temperature sensor"
        picker: section.choices.temperatureSensor
        comboName: "temperatureSensorPicker"
    }

    PickerRow {
        title: L10n.isPortuguese ? "Sensor de potência" : "Power sensor"
        picker: section.choices.powerSensor
        comboName: "powerSensorPicker"
    }

    SettingsSwitch {
        objectName: "hotKeySwitch"
        width: parent.width
        text: (L10n.isPortuguese ? "Atalho global " : "Global shortcut ") + "Alt+Super+H"
        value: section.store.settings.hotKeyEnabled
        onSwitched: (on) => section.store.settings.hotKeyEnabled = on
    }

    Note {
        objectName: "hotKeyNote"
        readonly property int status: section.desktop ? section.desktop.hotKeyStatus : DesktopIntegration.Off
        visible: text.length > 0
        color: AppTheme.textTertiary
        text: status === DesktopIntegration.HeldElsewhere
              ? (L10n.isPortuguese ? "Alt+Super+H já é usado por outro programa."
                                   : "Alt+Super+H is in use by another program.")
              : status === DesktopIntegration.Unsupported
                ? (L10n.isPortuguese
                   ? "Este ambiente de trabalho não oferece atalhos globais aos aplicativos. Para abrir o Moxel pelo teclado, associe o comando \"moxel\" a uma tecla nas configurações de teclado do sistema."
                   : "This desktop doesn't offer global shortcuts to applications. To open Moxel from the keyboard, bind the command \"moxel\" to a key in the system's keyboard settings.")
                : ""
    }

    SettingsSwitch {
        objectName: "launchAtLoginSwitch"
        width: parent.width
        visible: section.desktop !== null
        text: L10n.isPortuguese ? "Iniciar com o sistema" : "Start with the system"
        value: section.desktop ? section.desktop.launchAtLoginEnabled : false
        onSwitched: (on) => section.desktop.setLaunchAtLoginEnabled(on)
    }

    Note {
        objectName: "launchAtLoginError"
        visible: text.length > 0
        text: section.desktop ? section.desktop.launchAtLoginError : ""
        color: AppTheme.dangerRed
    }
}
