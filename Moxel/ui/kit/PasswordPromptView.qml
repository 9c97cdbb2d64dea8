// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// The content of the in-app password prompt: why the password is asked for,
// whose password it is, a hidden password field, and the cancel and OK
// buttons. It only shows and reports: the window that holds it reads the
// field, clears it and answers (Return in the field and OK report
// submitted(), the cancel button reports cancelled()). Escape and closing the
// window are the window's business.
Rectangle {
    id: root

    property string reason
    property string userName
    property string cancelTitle

    signal submitted()
    signal cancelled()

    readonly property string title: L10n.isPortuguese ? "Autenticação necessária" : "Authentication required"

    implicitWidth: AppTheme.passwordPromptWidth
    implicitHeight: content.implicitHeight + 2 * content.y
    color: AppTheme.solidBackground

    Accessible.role: Accessible.Dialog
    Accessible.name: title
    Accessible.description: reason

    // The dialog's buttons: a rounded push button; `prominent` is the amber
    // button that confirms. Space, Return and Enter press it when it has the
    // keyboard focus.
    component DialogButton: T.Button {
        id: control

        property bool prominent: false

        leftPadding: AppTheme.spacingXL
        rightPadding: AppTheme.spacingXL
        topPadding: AppTheme.spacingXS
        bottomPadding: AppTheme.spacingXS
        focusPolicy: Qt.StrongFocus
        implicitWidth: Math.max(AppTheme.dialogButtonMinimumWidth, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(AppTheme.controlHeightL, implicitContentHeight + topPadding + bottomPadding)

        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: control.clicked()

        Keys.onReturnPressed: control.clicked()
        Keys.onEnterPressed: control.clicked()

        contentItem: PlainLabel {
            text: control.text
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: Font.Medium
            color: control.prominent ? Qt.rgba(0, 0, 0, 0.85) : AppTheme.textPrimary
            opacity: control.enabled ? 1 : 0.45
            Accessible.ignored: true
        }

        background: Rectangle {
            radius: AppTheme.buttonCornerRadius
            color: control.prominent
                   ? (control.down ? Qt.darker(AppTheme.amberAccent, 1.15) : AppTheme.amberAccent)
                   : AppTheme.withOpacity(AppTheme.surface, control.down ? 0.2 : 0.1)
            border.width: 1
            border.color: control.prominent ? Qt.darker(AppTheme.amberAccent, 1.2)
                                            : AppTheme.withOpacity(AppTheme.surface, 0.16)
            opacity: control.enabled ? 1 : 0.45

            FocusRing {
                shown: control.visualFocus
                cornerRadius: AppTheme.buttonCornerRadius
            }
        }
    }

    Column {
        id: content
        x: AppTheme.spacingXXXL
        y: AppTheme.spacingXXXL
        width: root.width - 2 * x
        spacing: AppTheme.spacingXL

        Row {
            width: parent.width
            spacing: AppTheme.spacingXL

            Rectangle {
                id: badge
                width: AppTheme.badgeSize
                height: AppTheme.badgeSize
                radius: width / 2
                color: AppTheme.withOpacity(AppTheme.amberAccent, AppTheme.isDark ? 0.18 : 0.28)

                SymbolIcon {
                    anchors.centerIn: parent
                    name: "lock.fill"
                    size: AppTheme.iconSizeHero
                    color: AppTheme.amberText
                }
            }

            Column {
                width: parent.width - badge.width - parent.spacing
                spacing: AppTheme.spacingXS

                PlainLabel {
                    objectName: "promptTitle"
                    width: parent.width
                    text: root.title
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font.pixelSize: AppTheme.fontSizeHeadline
                    font.weight: Font.Bold
                }

                PlainLabel {
                    objectName: "promptReason"
                    width: parent.width
                    visible: text.length > 0
                    text: root.reason
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    color: AppTheme.textSecondary
                }
            }
        }

        Column {
            width: parent.width
            spacing: AppTheme.spacingS

            PlainLabel {
                id: fieldLabel
                objectName: "promptUser"
                width: parent.width
                text: (L10n.isPortuguese ? "Senha de " : "Password for ") + root.userName
                font.pixelSize: AppTheme.fontSizeCallout
                color: AppTheme.textSecondary
            }

            T.TextField {
                id: field
                objectName: "passwordField"
                width: parent.width
                implicitHeight: AppTheme.controlHeightXXL
                leftPadding: AppTheme.spacingL
                rightPadding: AppTheme.spacingL
                verticalAlignment: TextInput.AlignVCenter
                focus: true
                echoMode: TextInput.Password
                passwordCharacter: "\u2022"
                inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                  | Qt.ImhNoAutoUppercase
                selectByMouse: true
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.fontSizeBody
                color: AppTheme.textPrimary
                selectionColor: AppTheme.withOpacity(AppTheme.amberAccent, 0.45)
                selectedTextColor: AppTheme.textPrimary
                placeholderText: L10n.isPortuguese ? "Senha" : "Password"
                placeholderTextColor: AppTheme.textTertiary

                // Assistive technology reads a text field's "text" property;
                // here it finds the mask the field shows, never the password.
                // The window reads the typed characters from the field's own
                // C++ property.
                readonly property string text: displayText

                Accessible.role: Accessible.EditableText
                Accessible.passwordEdit: true
                // Qt gives assistive technology no name for a password field,
                // so the description says whose password it is.
                Accessible.name: fieldLabel.text
                Accessible.description: fieldLabel.text

                onAccepted: root.submitted()

                background: Rectangle {
                    radius: AppTheme.controlCornerRadius
                    color: AppTheme.withOpacity(AppTheme.surface, AppTheme.isDark ? 0.07 : 0.04)
                    border.width: field.activeFocus ? AppTheme.focusRingWidth : 1
                    border.color: field.activeFocus ? AppTheme.withOpacity(AppTheme.amberAccent, 0.9)
                                                    : AppTheme.withOpacity(AppTheme.surface, 0.22)
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: AppTheme.spacingM

            DialogButton {
                objectName: "promptCancel"
                text: root.cancelTitle
                onClicked: root.cancelled()
            }

            DialogButton {
                objectName: "promptOk"
                prominent: true
                // Nothing typed, nothing to check.
                enabled: field.length > 0
                text: "OK"
                onClicked: root.submitted()
            }
        }
    }
}
