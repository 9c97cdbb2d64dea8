// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Moxel.UI

// The search bar: one field whose text is the store's search text (the
// device grid narrows to it) and is also read as a command. Under the field,
// one row per action the text describes; a click runs it, Return runs it
// when it is the only one. Exists only while the search is shown; it takes
// the keyboard focus when it appears.
Column {
    id: section

    required property HomeAssistantStore store
    required property PopoverController controller

    // The field, for the popover's focus rule.
    readonly property Item field: field

    spacing: AppTheme.spacingS

    Component.onCompleted: field.forceActiveFocus()

    SpotlightSearch {
        id: spotlight
        objectName: "spotlight"
        store: section.store
    }

    GlassCard {
        width: parent.width
        cornerRadius: AppTheme.controlCornerRadius
        fill: AppTheme.withOpacity(AppTheme.surface, 0.06)
        borderColor: AppTheme.withOpacity(AppTheme.surface, field.activeFocus ? 0.22 : 0.12)
        lineWidth: 1
        leftPadding: AppTheme.spacingL
        rightPadding: AppTheme.spacingL
        topPadding: AppTheme.spacingS
        bottomPadding: AppTheme.spacingS
        implicitHeight: fieldRow.implicitHeight + topPadding + bottomPadding

        // A child of the card rather than its contentItem: the field has an
        // id, which an item the control builds late cannot hold.
        RowLayout {
            id: fieldRow
            x: parent.leftPadding
            y: parent.topPadding
            width: parent.availableWidth
            height: parent.availableHeight
            spacing: AppTheme.spacingM

            SymbolIcon {
                name: "magnifyingglass"
                size: AppTheme.iconSizeMedium
                color: AppTheme.textTertiary
            }

            T.TextField {
                id: field
                objectName: "searchField"
                Layout.fillWidth: true
                implicitHeight: Math.max(contentHeight, placeholder.implicitHeight) + topPadding + bottomPadding
                padding: 0
                text: section.store.view.searchQuery
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.fontSizeCallout
                color: AppTheme.textPrimary
                selectionColor: AppTheme.withOpacity(AppTheme.amberAccent, 0.45)
                selectedTextColor: AppTheme.textPrimary
                verticalAlignment: TextInput.AlignVCenter
                selectByMouse: true
                Accessible.role: Accessible.EditableText
                Accessible.name: placeholder.text

                onTextEdited: section.store.view.searchQuery = text
                onAccepted: spotlight.runSoleAction()

                PlainLabel {
                    id: placeholder
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: field.length === 0 && field.preeditText.length === 0
                    text: PopoverRules.tr.searchPlaceholder()
                    font: field.font
                    color: AppTheme.textTertiary
                    Accessible.ignored: true
                }
            }

            SymbolButton {
                objectName: "clearSearchButton"
                visible: section.store.view.searchQuery.length > 0
                systemName: "xmark.circle.fill"
                symbolSize: AppTheme.iconSizeMedium
                symbolColor: AppTheme.textTertiary
                accessibleName: PopoverRules.tr.clearSearchLabel()
                onClicked: section.controller.clearSearchText()
            }
        }
    }

    // Every action is listed, in a list of its own that shows a few rows and
    // scrolls the rest: a short text such as one letter can describe hundreds
    // of actions, and only the rows in view are built.
    ListView {
        id: rows
        objectName: "spotlightRows"
        width: parent.width
        height: Math.min(contentHeight, AppTheme.spotlightListMaximumHeight)
        visible: count > 0
        spacing: AppTheme.spacingS
        clip: true
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        activeFocusOnTab: false
        model: spotlight

        T.ScrollBar.vertical: PlainScrollBar {}

        // Kept light: rows are built as the text changes (the first letter
        // fills the list), so each is a plain item with a background, an
        // icon and a title rather than a control with its templates.
        // Qt 6.4 cannot build a component bound to this file (pragma
        // ComponentBehavior: Bound) from a Loader or a list view, so the
        // item it makes reaches the ids here unqualified.
        // qmllint disable unqualified
        delegate: Item {
            id: row

            required property int index
            required property string title
            required property string symbolName

            // What the row says, as a button's text.
            readonly property string text: title
            readonly property bool down: press.pressed

            signal clicked

            objectName: "spotlightRow" + index
            width: rows.width
            implicitHeight: label.implicitHeight + 2 * AppTheme.spacingS
            height: implicitHeight
            activeFocusOnTab: true

            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.focusable: true
            Accessible.focused: activeFocus
            Accessible.onPressAction: row.clicked()
            Keys.onSpacePressed: row.clicked()
            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()

            onClicked: spotlight.run(index)
            // Tab reaches rows beyond the list's view: the list follows.
            onActiveFocusChanged: {
                if (activeFocus)
                    rows.positionViewAtIndex(index, ListView.Contain)
            }

            // A click leaves the keyboard in the field; a row has it only
            // from the keyboard, and then shows it.
            TapHandler {
                id: press
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: row.clicked()
            }

            Rectangle {
                anchors.fill: parent
                radius: AppTheme.buttonCornerRadius
                color: AppTheme.withOpacity(AppTheme.amberAccent, row.down ? 0.28 : 0.18)
                border.width: 1
                border.color: AppTheme.withOpacity(AppTheme.amberAccent, 0.35)
            }

            SymbolIcon {
                id: icon
                x: AppTheme.spacingL
                anchors.verticalCenter: parent.verticalCenter
                name: row.symbolName
                size: AppTheme.iconSizeMedium
                color: AppTheme.amberAccent
            }

            PlainLabel {
                id: label
                x: icon.x + icon.width + AppTheme.spacingS
                width: parent.width - x - AppTheme.spacingL
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                maximumLineCount: 1
                font.pixelSize: AppTheme.fontSizeFootnote
                font.weight: Font.DemiBold
                // The row itself is read out.
                Accessible.ignored: true
            }

            FocusRing {
                shown: row.activeFocus
                cornerRadius: AppTheme.buttonCornerRadius
            }
        }
        // qmllint enable unqualified
    }
}
