// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <optional>

// What the tray icon's title shows. The raw value is what the settings store
// persists.
enum class MenuBarDisplayMode { ActiveLights, TotalPower, PrimaryTemperature, LightsAndPower, IconOnly };

namespace MenuBarDisplayModes {

inline constexpr std::array<MenuBarDisplayMode, 5> allCases{
    MenuBarDisplayMode::ActiveLights, MenuBarDisplayMode::TotalPower, MenuBarDisplayMode::PrimaryTemperature,
    MenuBarDisplayMode::LightsAndPower, MenuBarDisplayMode::IconOnly};

// "lights", "power", "temp", "both", "icon".
[[nodiscard]] QString rawValue(MenuBarDisplayMode mode);
// Accepts exactly the raw values (case-sensitive).
[[nodiscard]] std::optional<MenuBarDisplayMode> fromRawValue(QStringView raw);
// The settings picker's title in the current language.
[[nodiscard]] QString title(MenuBarDisplayMode mode);

} // namespace MenuBarDisplayModes
