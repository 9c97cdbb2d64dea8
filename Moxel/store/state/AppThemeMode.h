// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The persisted appearance setting. The raw value is what the settings keep.
namespace AppThemeModes {
Q_NAMESPACE

enum class AppThemeMode { Dark, Light, System };
Q_ENUM_NS(AppThemeMode)

// The colour scheme a theme asks the views to use.
enum class ColorScheme { Dark, Light };
Q_ENUM_NS(ColorScheme)

inline constexpr std::array<AppThemeMode, 3> allCases{AppThemeMode::Dark, AppThemeMode::Light, AppThemeMode::System};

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
