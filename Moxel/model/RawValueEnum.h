// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The case of an enumeration whose raw value is exactly `raw` (case-sensitive),
// or nothing. `cases` lists every case; `rawValueOf` gives one case's text.
template <typename Cases, typename RawValueOf>
[[nodiscard]] auto caseForRawValue(const Cases &cases, RawValueOf rawValueOf, QStringView raw)
    -> std::optional<typename Cases::value_type>
{
    for (const auto value : cases) {
        if (rawValueOf(value) == raw)
            return value;
    }
    return std::nullopt;
}
