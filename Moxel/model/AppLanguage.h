// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/RawValueEnum.h"

#include <QString>

#include <optional>

// The persisted language setting: follow the system, or force one language.
enum class AppLanguage { System, Pt, En };

namespace AppLanguages {

inline constexpr RawValueTable<AppLanguage, 3> rawValues{{
    {AppLanguage::System, u"system"},
    {AppLanguage::Pt, u"pt"},
    {AppLanguage::En, u"en"},
}};
static_assert(isIndexedByCase(rawValues));
inline constexpr auto allCases = casesOf(rawValues);

[[nodiscard]] QString rawValue(AppLanguage language);
// Accepts exactly the raw values (case-sensitive).
[[nodiscard]] std::optional<AppLanguage> fromRawValue(QStringView raw);
// The picker title; only the System title follows the current language.
[[nodiscard]] QString title(AppLanguage language);

} // namespace AppLanguages
