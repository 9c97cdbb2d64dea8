// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/RawValueEnum.h"

#include <QString>

#include <optional>

// What the tray icon's title shows. The raw value is what the settings store
// persists.
enum class MenuBarDisplayMode { ActiveLights, TotalPower, PrimaryTemperature, LightsAndPower, IconOnly };

namespace MenuBarDisplayModes {

inline constexpr RawValueTable<MenuBarDisplayMode, 5> rawValues{{
    {MenuBarDisplayMode::ActiveLights, u"lights"},
    {MenuBarDisplayMode::TotalPower, u"power"},
    {MenuBarDisplayMode::PrimaryTemperature, u"temp"},
    {MenuBarDisplayMode::LightsAndPower, u"both"},
    {MenuBarDisplayMode::IconOnly, u"icon"},
}};
static_assert(isIndexedByCase(rawValues));
inline constexpr auto allCases = casesOf(rawValues);

[[nodiscard]] QString rawValue(MenuBarDisplayMode mode);
// Accepts exactly the raw values (case-sensitive).
[[nodiscard]] std::optional<MenuBarDisplayMode> fromRawValue(QStringView raw);
// The settings picker's title in the current language.
[[nodiscard]] QString title(MenuBarDisplayMode mode);

} // namespace MenuBarDisplayModes
