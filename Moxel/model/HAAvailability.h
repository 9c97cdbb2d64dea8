// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/RawValueEnum.h"

#include <QString>

#include <optional>

// Whether the server can reach an entity, derived from its state text.
enum class HAAvailability { Available, Unavailable, Unknown };

namespace HAAvailabilities {

inline constexpr RawValueTable<HAAvailability, 3> rawValues{{
    {HAAvailability::Available, u"available"},
    {HAAvailability::Unavailable, u"unavailable"},
    {HAAvailability::Unknown, u"unknown"},
}};
static_assert(isIndexedByCase(rawValues));
inline constexpr auto allCases = casesOf(rawValues);

[[nodiscard]] QString rawValue(HAAvailability availability);
// Accepts exactly the raw values (case-sensitive).
[[nodiscard]] std::optional<HAAvailability> fromRawValue(QStringView raw);

} // namespace HAAvailabilities
