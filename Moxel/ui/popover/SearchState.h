// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The search bar's two store values and the ways the popover changes them
// together, so that a hidden search never keeps filtering the device grid.
struct SearchState {
    bool visible = false;
    QString query{};

    // The header's search button: shows the bar, or hides it and empties it.
    [[nodiscard]] SearchState afterSearchButton() const;
    // The field's clear button: empties the text, the bar stays.
    [[nodiscard]] SearchState afterClearButton() const;
    // Escape, or a spotlight action that ran: hidden and empty.
    [[nodiscard]] static SearchState closed() { return {}; }

    friend bool operator==(const SearchState &, const SearchState &) = default;
};
