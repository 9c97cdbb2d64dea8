// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <optional>

// Whether the server can reach an entity, derived from its state text.
enum class HAAvailability { Available, Unavailable, Unknown };

namespace HAAvailabilities {

inline constexpr std::array<HAAvailability, 3> allCases{HAAvailability::Available, HAAvailability::Unavailable,
                                                        HAAvailability::Unknown};

// "available", "unavailable", "unknown".
[[nodiscard]] QString rawValue(HAAvailability availability);
// Accepts exactly the raw values (case-sensitive).
[[nodiscard]] std::optional<HAAvailability> fromRawValue(QStringView raw);

} // namespace HAAvailabilities
