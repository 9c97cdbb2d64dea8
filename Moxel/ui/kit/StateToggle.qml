// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T

// A button that shows a state its owner holds (a setting, a device that is
// on, the chosen mode) and asks the owner to change it. Every way of using
// it asks once, through `switched` with the state asked for (the opposite of
// `value`): a click, Space, Return or Enter, and a screen reader's press or
// toggle action. What it shows, to the eye and to assistive technology, is
// `value` and nothing else: Qt flips a checkable button's own state on a
// click, and a screen reader's toggle would flip it without a word to the
// owner, so that state is put back to `value` at once; a change the owner
// refuses or makes otherwise shows as the owner has it.
//
// The role is the user's (a check box for a switch, a radio button for one
// choice among several, a button); clicked() still reaches the user too.
T.AbstractButton {
    id: control

    // The owner's state.
    property bool value: false

    // The user asks for `on`.
    signal switched(bool on)

    // Asks as a click does, unless the button takes no input.
    function request() {
        if (control.enabled)
            control.clicked()
    }

    checkable: true
    checked: value
    focusPolicy: Qt.StrongFocus

    onCheckedChanged: {
        if (checked !== value)
            checked = Qt.binding(() => control.value)
    }
    onClicked: control.switched(!control.value)

    Accessible.checkable: true
    Accessible.checked: value
    Accessible.onPressAction: control.request()
    Accessible.onToggleAction: control.request()

    Keys.onReturnPressed: control.request()
    Keys.onEnterPressed: control.request()
}
