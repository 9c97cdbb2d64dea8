// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// A menu picker over a list of texts (effects, fan modes), drawn in the
// theme's colours, its list included, with every entry shown as it is.
//
// It shows `selectedIndex`, the entry the device reports (-1: none, shown
// empty), and reports only what the user picks, through picked(index): the
// device's value is never written back by the picker itself. After a pick it
// shows the device's entry again, so a refused value does not stay shown.
T.ComboBox {
    id: control

    required property string accessibleName
    property int selectedIndex: -1

    signal picked(int index)

    currentIndex: selectedIndex
    implicitWidth: 200
    implicitHeight: 28
    leftPadding: 10
    rightPadding: 28
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.ComboBox
    Accessible.name: accessibleName
    Accessible.description: displayText

    onActivated: (index) => {
        control.picked(index)
        control.currentIndex = Qt.binding(() => control.selectedIndex)
    }

    contentItem: PlainLabel {
        objectName: "pickerText"
        text: control.displayText
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 12
        font.weight: Font.Medium
        Accessible.ignored: true
    }

    indicator: SymbolIcon {
        x: control.width - width - 9
        y: (control.height - height) / 2
        name: "chevron.right"
        size: 10
        rotation: 90
        color: AppTheme.withOpacity(AppTheme.text, 0.7)
    }

    background: Rectangle {
        radius: 6
        color: AppTheme.withOpacity(AppTheme.surface, control.down ? 0.2 : 0.1)
        border.width: 1
        border.color: AppTheme.withOpacity(AppTheme.surface, 0.14)

        FocusRing {
            shown: control.visualFocus
            cornerRadius: 6
        }
    }

    // Qt 6.4 cannot build a component bound to this file (pragma
    // ComponentBehavior: Bound) from a list view, so the entries reach the
    // picker unqualified.
    // qmllint disable unqualified
    delegate: T.ItemDelegate {
        id: entry

        required property int index
        required property string modelData

        objectName: "pickerEntry" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 26
        leftPadding: 8
        rightPadding: 8
        highlighted: control.highlightedIndex === index
        hoverEnabled: true

        Accessible.role: Accessible.ListItem
        Accessible.name: modelData
        Accessible.selected: index === control.currentIndex

        contentItem: PlainLabel {
            text: entry.modelData
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: entry.index === control.currentIndex ? Font.DemiBold : Font.Normal
            color: AppTheme.text
            Accessible.ignored: true
        }

        background: Rectangle {
            radius: 4
            color: entry.highlighted ? AppTheme.withOpacity(AppTheme.amberAccent, 0.3) : "transparent"
        }
    }

    popup: T.Popup {
        objectName: "pickerPopup"
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(implicitContentHeight + topPadding + bottomPadding, 240)
        padding: 4

        contentItem: ListView {
            implicitHeight: contentHeight
            clip: true
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }

        background: Rectangle {
            objectName: "pickerPopupBackground"
            radius: 8
            color: AppTheme.solidBackground
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.16)
        }
    }
}
