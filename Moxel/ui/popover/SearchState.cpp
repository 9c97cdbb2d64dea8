// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/SearchState.h"

// Computes the search bar's next state as a new value, leaving the caller to store it.
SearchState SearchState::afterSearchButton() const
{
    if (visible)
        return closed();
    // Opening keeps whatever query is held; only closing or clearing empties it.
    return {true, query};
}

SearchState SearchState::afterClearButton() const
{
    return {visible, QString()};
}
