// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Moxel.UI

// The one picker over a list of texts (a device's effects or fan modes, a
// setting's options), drawn in the theme's colours, its list included, with
// every entry shown as it is, never as markup.
//
// It shows `selectedIndex`, the entry the owner reports (-1: none, shown
// empty), and reports only what the user picks, through picked(index): the
// owner's value is never written back by the picker itself. After a pick it
// shows the owner's entry again, so a refused value does not stay shown.
//
// Size and type come from the control's own implicitHeight and font; the
// entries follow both. Where a place draws it differently, it says so with
// `fillOpacity`, `accentHighlight` and `listMaxHeight`.
T.ComboBox {
    id: control

    required property string accessibleName
    property int selectedIndex: -1
    // The field's fill at rest; hover and press deepen it.
    property real fillOpacity: 0.08
    // The highlighted entry filled with the accent (dark text on it) rather
    // than tinted with it.
    property bool accentHighlight: false
    // The open list's height before it scrolls.
    property real listMaxHeight: 320

    signal picked(int index)

    currentIndex: selectedIndex
    implicitWidth: AppTheme.controlWidth
    implicitHeight: AppTheme.controlHeightL
    leftPadding: AppTheme.spacingL
    rightPadding: AppTheme.controlHeightL
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.fontSizeBody

    Accessible.role: Accessible.ComboBox
    Accessible.name: accessibleName
    Accessible.description: displayText

    onActivated: (index) => {
        control.picked(index)
        control.currentIndex = Qt.binding(() => control.selectedIndex)
    }
    // A new list (the same options in a new language, a rebuilt room list)
    // makes the combo box jump to its first entry on its own; it shows the
    // owner's entry again.
    onModelChanged: control.currentIndex = Qt.binding(() => control.selectedIndex)

    contentItem: PlainLabel {
        objectName: "pickerText"
        text: control.displayText
        font: control.font
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    indicator: SymbolIcon {
        x: control.width - width - AppTheme.spacingM
        y: (control.height - height) / 2
        name: "chevron.right"
        size: AppTheme.iconSizeSmall
        rotation: 90
        color: AppTheme.textTertiary
    }

    background: Rectangle {
        radius: AppTheme.buttonCornerRadius
        color: AppTheme.withOpacity(AppTheme.surface,
                                    control.fillOpacity + (control.down ? 0.08 : (control.hovered ? 0.03 : 0)))
        border.width: 1
        border.color: AppTheme.withOpacity(AppTheme.surface, 0.16)

        FocusRing {
            shown: control.visualFocus
            cornerRadius: AppTheme.buttonCornerRadius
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
        implicitHeight: control.implicitHeight - AppTheme.pickerEntryInset
        leftPadding: AppTheme.spacingM
        rightPadding: AppTheme.spacingM
        highlighted: control.highlightedIndex === index
        hoverEnabled: true

        Accessible.role: Accessible.ListItem
        Accessible.name: modelData
        Accessible.selected: index === control.currentIndex

        contentItem: PlainLabel {
            text: entry.modelData
            verticalAlignment: Text.AlignVCenter
            font.family: control.font.family
            font.pixelSize: control.font.pixelSize
            font.weight: entry.index === control.currentIndex ? Font.DemiBold : Font.Normal
            color: entry.highlighted && control.accentHighlight ? Qt.rgba(0, 0, 0, 0.87) : AppTheme.textPrimary
            Accessible.ignored: true
        }

        background: Rectangle {
            radius: AppTheme.labelCornerRadius
            color: !entry.highlighted ? "transparent"
                 : control.accentHighlight ? AppTheme.amberAccent
                 : AppTheme.withOpacity(AppTheme.amberAccent, 0.3)
        }
    }
    // qmllint enable unqualified

    popup: T.Popup {
        objectName: "pickerPopup"
        y: control.height + AppTheme.spacingXS
        width: control.width
        implicitHeight: Math.min(implicitContentHeight + topPadding + bottomPadding, control.listMaxHeight)
        padding: AppTheme.spacingXS

        contentItem: ListView {
            implicitHeight: contentHeight
            clip: true
            // Entries exist only while the list is open.
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            objectName: "pickerPopupBackground"
            radius: AppTheme.smallCardCornerRadius
            color: AppTheme.solidBackground
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.2)
        }
    }
}
