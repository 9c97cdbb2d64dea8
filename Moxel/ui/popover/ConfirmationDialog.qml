// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Moxel.UI

// The store's pending confirmation as a modal alert over the popover: the
// request's title and message, "Cancel" and the request's own confirm button
// (which has the keyboard first, unless the request is destructive).
// It answers for the request it shows, by id, so an answer can never reach a
// newer question that replaced it. The popover's Escape cancels it. While it
// shows, Tab goes round its two buttons only; when it closes, the keyboard
// goes back where it was (the search field, a card), else to `fallbackFocus`.
FocusScope {
    id: dialog

    required property HomeAssistantStore store
    required property PopoverController controller
    property Item fallbackFocus: null
    // What had the keyboard when the dialog opened.
    property Item returnFocusTo: null

    readonly property var request: store.view.pendingConfirmation
    readonly property bool shown: request !== undefined && request !== null
    // The id of the request on screen.
    property var shownId: shown ? request.id : undefined

    visible: shown
    enabled: shown

    onShownChanged: {
        if (shown) {
            const previous = Window.activeFocusItem
            returnFocusTo = previous && !isInside(previous) ? previous : null
            // A question whose "yes" cannot be taken back starts on "Cancel",
            // so a hasty Return does no harm.
            if (request.isDestructive)
                cancelButton.forceActiveFocus()
            else
                confirmButton.forceActiveFocus()
            return
        }
        const target = returnFocusTo && returnFocusTo.visible ? returnFocusTo : fallbackFocus
        returnFocusTo = null
        if (target)
            target.forceActiveFocus()
    }

    function isInside(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === dialog)
                return true
        }
        return false
    }

    // Dims the popover and keeps every click and wheel turn from it.
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, AppTheme.isDark ? 0.45 : 0.25)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }

    Item {
        id: box
        objectName: "confirmationBox"
        anchors.centerIn: parent
        width: Math.min(AppTheme.confirmationWidth, dialog.width - 3 * AppTheme.spacingXXL)
        height: content.implicitHeight + 2 * content.y

        Accessible.role: Accessible.AlertMessage
        Accessible.ignored: !dialog.shown
        Accessible.name: dialog.shown ? dialog.request.title : ""
        Accessible.description: dialog.shown ? dialog.request.message : ""

        RoundedShadow {
            anchors.fill: parent
            anchors.margins: -margin
            cornerRadius: AppTheme.cardCornerRadius
            blurRadius: 12
            offsetY: 4
            color: Qt.rgba(0, 0, 0, 0.45)
        }

        Rectangle {
            anchors.fill: parent
            radius: AppTheme.cardCornerRadius
            color: AppTheme.solidBackground
            border.width: 1
            border.color: AppTheme.withOpacity(AppTheme.surface, 0.12)
        }

        Column {
            id: content
            x: AppTheme.spacingXXL
            y: AppTheme.spacingXXL
            width: parent.width - 2 * x
            spacing: AppTheme.spacingXL

            PlainLabel {
                objectName: "confirmationTitle"
                width: parent.width
                text: dialog.shown ? dialog.request.title : ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font.pixelSize: AppTheme.fontSizeBody
                font.weight: Font.Bold
            }

            PlainLabel {
                objectName: "confirmationMessage"
                width: parent.width
                visible: text.length > 0
                text: dialog.shown ? dialog.request.message : ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font.pixelSize: AppTheme.fontSizeCallout
                color: AppTheme.textSecondary
            }

            Row {
                anchors.right: parent.right
                spacing: AppTheme.spacingM

                PopoverPushButton {
                    id: cancelButton
                    objectName: "confirmationCancel"
                    KeyNavigation.tab: confirmButton
                    KeyNavigation.backtab: confirmButton
                    text: PopoverRules.tr.cancel()
                    onClicked: dialog.controller.answerConfirmation(dialog.shownId, false)
                }

                PopoverPushButton {
                    id: confirmButton
                    objectName: "confirmationConfirm"
                    KeyNavigation.tab: cancelButton
                    KeyNavigation.backtab: cancelButton
                    prominent: true
                    text: dialog.shown ? dialog.request.confirmTitle : ""
                    onClicked: dialog.controller.answerConfirmation(dialog.shownId, true)
                }
            }
        }
    }
}
