// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

#include <optional>

// What the popover's own keys do: Escape steps back one layer at a time, and
// the digits 1 to 9 pick a room while nothing else claims the keyboard.
namespace PopoverKeys {

// The parts of the popover's state that decide what a key does.
struct KeyContext {
    bool confirmationPending = false;
    bool searchVisible = false;
    bool detailOpen = false;

    friend bool operator==(const KeyContext &, const KeyContext &) = default;
};

// The one thing an Escape press does, in order of precedence.
enum class EscapeStep {
    ClearConfirmation, // dismiss the pending confirmation, running nothing
    CloseDetail, // leave the device detail page for the dashboard
    CloseSearch, // hide the search bar and empty its text
    ClosePopover, // close the popover window
};

[[nodiscard]] EscapeStep escapeStep(const KeyContext &context);

// The index into the room list that a digit key selects, or nothing when the
// press is not the popover's to handle and must go on to other handlers (the
// focused search field keeps its digits). `characters` is the text the key
// press produced.
[[nodiscard]] std::optional<int> roomIndexForDigitKey(const KeyContext &context, QStringView characters, int roomCount);

} // namespace PopoverKeys
