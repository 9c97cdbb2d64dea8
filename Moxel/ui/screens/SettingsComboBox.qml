// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Moxel.UI

// A picker on a SettingsPicker: shows the option that matches the setting
// (none when the stored value matches no option) and writes only when the
// user picks. Its list opens in the window's theme.
ComboBox {
    id: control

    property SettingsPicker picker
    property string accessibleName

    model: picker ? picker.titles : []
    currentIndex: picker ? picker.currentIndex : -1
    onActivated: (index) => {
        if (control.picker)
            control.picker.choose(index)
        // Show the setting again, whatever the store made of the choice.
        control.currentIndex = Qt.binding(() => control.picker ? control.picker.currentIndex : -1)
    }

    implicitWidth: 260
    implicitHeight: 30
    leftPadding: AppTheme.spacingL
    rightPadding: 28
    font.family: AppTheme.fontFamily
    font.pixelSize: AppTheme.fontSizeBody

    Accessible.role: Accessible.ComboBox
    Accessible.name: accessibleName
    Accessible.description: displayText

    contentItem: PlainLabel {
        text: control.displayText
        font: control.font
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    indicator: SymbolIcon {
        x: control.width - width - 8
        y: (control.height - height) / 2
        name: "chevron.right"
        size: AppTheme.iconSizeSmall
        rotation: 90
        color: AppTheme.textTertiary
    }

    background: Rectangle {
        radius: AppTheme.buttonCornerRadius
        color: AppTheme.withOpacity(AppTheme.surface, control.down ? 0.16 : (control.hovered ? 0.11 : 0.08))
        border.width: 1
        border.color: AppTheme.withOpacity(AppTheme.surface, 0.16)

        FocusRing {
            shown: control.visualFocus
            cornerRadius: AppTheme.buttonCornerRadius
        }
    }

    // Qt 6.4 cannot build a component bound to this file (pragma
    // ComponentBehavior: Bound) from a Loader or a list view, so the
    // item it makes reaches the ids here unqualified.
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: option

        required property int index
        required property string modelData

        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 28
        leftPadding: AppTheme.spacingL
        rightPadding: AppTheme.spacingL
        highlighted: control.highlightedIndex === index

        Accessible.role: Accessible.ListItem
        Accessible.name: modelData
        Accessible.selected: control.currentIndex === index

        contentItem: PlainLabel {
            text: option.modelData
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.fontSizeBody
            font.weight: control.currentIndex === option.index ? Font.DemiBold : Font.Normal
            color: option.highlighted ? Qt.rgba(0, 0, 0, 0.87) : AppTheme.textPrimary
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }

        background: Rectangle {
            radius: AppTheme.buttonCornerRadius
            color: option.highlighted ? AppTheme.amberAccent : "transparent"
        }
    }
    // qmllint enable unqualified

    popup: T.Popup {
        y: control.height + 3
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        padding: AppTheme.spacingXS

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            radius: AppTheme.smallCardCornerRadius
            color: AppTheme.solidBackground
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.2)
        }
    }
}
