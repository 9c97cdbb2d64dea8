// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <optional>

// The persisted language setting: follow the system, or force one language.
enum class AppLanguage { System, Pt, En };

namespace AppLanguages {

inline constexpr std::array<AppLanguage, 3> allCases{AppLanguage::System, AppLanguage::Pt, AppLanguage::En};

[[nodiscard]] QString rawValue(AppLanguage language);
// Accepts exactly "system", "pt" and "en" (case-sensitive).
[[nodiscard]] std::optional<AppLanguage> fromRawValue(const QString &raw);
// The picker title; only the System title follows the current language.
[[nodiscard]] QString title(AppLanguage language);

} // namespace AppLanguages
