// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The store's transient message: a check mark and a green rim for a success,
// a warning triangle and a red rim for an error, on the solid background with
// a shadow. The text is shown as given and wraps. It has no action, but the
// pointer over it is its own: a click on it presses nothing that it hides.
Item {
    id: toast

    required property string text
    required property bool isError

    readonly property color accent: isError ? AppTheme.dangerRed : AppTheme.greenOnline

    implicitWidth: AppTheme.toastWidth
    implicitHeight: body.implicitHeight + 2 * body.y

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    // A toast that has gone keeps its last text: it is not read out.
    Accessible.ignored: !visible

    MouseArea {
        objectName: "toastPointerStop"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
    }

    RoundedShadow {
        anchors.fill: parent
        anchors.margins: -margin
        cornerRadius: AppTheme.smallCardCornerRadius
        blurRadius: 8
        offsetY: 3
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    Rectangle {
        anchors.fill: parent
        radius: AppTheme.smallCardCornerRadius
        color: AppTheme.solidBackground
    }

    Rectangle {
        objectName: "toastBorder"
        x: -0.5
        y: -0.5
        width: parent.width + 1
        height: parent.height + 1
        radius: AppTheme.smallCardCornerRadius + 0.5
        color: "transparent"
        border.width: 1
        border.color: AppTheme.withOpacity(toast.accent, 0.6)
    }

    Row {
        id: body
        x: AppTheme.spacingXL
        y: AppTheme.spacingM
        width: parent.width - 2 * x
        spacing: AppTheme.spacingM

        SymbolIcon {
            objectName: "toastSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: toast.isError ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
            size: AppTheme.iconSizeLarge
            color: toast.accent
        }

        PlainLabel {
            objectName: "toastText"
            anchors.verticalCenter: parent.verticalCenter
            width: body.width - x
            text: toast.text
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: AppTheme.fontSizeFootnote
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
}
