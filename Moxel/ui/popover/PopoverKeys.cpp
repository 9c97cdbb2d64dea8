// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/PopoverKeys.h"

#include <QString>

#include <algorithm>

namespace PopoverKeys {

EscapeStep escapeStep(const KeyContext &context)
{
    if (context.confirmationPending)
        return EscapeStep::ClearConfirmation;
    // The detail page lies over everything else: a page opened from the
    // search results leaves the search open behind it, and Escape goes back
    // to those results first, as the user sees the layers.
    if (context.detailOpen)
        return EscapeStep::CloseDetail;
    if (context.searchVisible)
        return EscapeStep::CloseSearch;
    return EscapeStep::ClosePopover;
}

std::optional<int> roomIndexForDigitKey(const KeyContext &context, QStringView characters, int roomCount)
{
    if (context.confirmationPending || context.detailOpen || context.searchVisible)
        return std::nullopt;
    const bool digitsOnly = !characters.isEmpty() && std::all_of(characters.begin(), characters.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digitsOnly)
        return std::nullopt;
    bool ok = false;
    const int number = characters.toString().toInt(&ok, 10);
    if (!ok || number < 1 || number > 9 || number > roomCount)
        return std::nullopt;
    return number - 1;
}

} // namespace PopoverKeys
