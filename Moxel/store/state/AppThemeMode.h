// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/RawValueEnum.h"

#include <QObject>
#include <QString>

#include <optional>

// The persisted appearance setting. The raw value is what the settings keep.
namespace AppThemeModes {
Q_NAMESPACE

enum class AppThemeMode { Dark, Light, System };
Q_ENUM_NS(AppThemeMode)

// The colour scheme a theme asks the views to use.
enum class ColorScheme { Dark, Light };
Q_ENUM_NS(ColorScheme)

inline constexpr RawValueTable<AppThemeMode, 3> rawValues{{
    {AppThemeMode::Dark, u"dark"},
    {AppThemeMode::Light, u"light"},
    {AppThemeMode::System, u"system"},
}};
static_assert(isIndexedByCase(rawValues));
inline constexpr auto allCases = casesOf(rawValues);

// "dark", "light", "system".
[[nodiscard]] QString rawValue(AppThemeMode mode);
// Accepts exactly the raw values (case-sensitive).
[[nodiscard]] std::optional<AppThemeMode> fromRawValue(QStringView raw);
// The settings picker's title in the current language.
[[nodiscard]] QString title(AppThemeMode mode);
// Absent for System: follow the desktop's appearance.
[[nodiscard]] std::optional<ColorScheme> colorScheme(AppThemeMode mode);

} // namespace AppThemeModes

using AppThemeMode = AppThemeModes::AppThemeMode;
