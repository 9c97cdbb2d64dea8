// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The fixed texts of a device's detail page, each chosen in the current
// language when it is read.
namespace DetailTexts {

[[nodiscard]] QString deviceRemoved();
[[nodiscard]] QString back();
// The power button, for assistive technology.
[[nodiscard]] QString toggle(const QString &deviceName);
[[nodiscard]] QString reviewAndRetry();
[[nodiscard]] QString favoriteTitle(bool isFavorite);
[[nodiscard]] QString favoriteSymbol(bool isFavorite);
[[nodiscard]] QString readOnly();
// "Entity: " and the whole entity id, never shortened.
[[nodiscard]] QString entity(const QString &entityId);

[[nodiscard]] QString brightness();
// "50%" on the quick button; "50 percent brightness" for assistive technology.
[[nodiscard]] QString quickBrightnessTitle(int level);
[[nodiscard]] QString quickBrightnessName(int level);
[[nodiscard]] QString color();
[[nodiscard]] QString lightColor();
[[nodiscard]] QString whiteTemperature();
// Plain digits without grouping and " K".
[[nodiscard]] QString kelvin(qint64 kelvin);
[[nodiscard]] QString effects();
[[nodiscard]] QString effect();
// The colour picker's two parts, for assistive technology.
[[nodiscard]] QString hue();
[[nodiscard]] QString saturationAndBrightness();
// A colour as assistive technology reads it: "red 255, green 118, blue 46".
[[nodiscard]] QString colorValue(qint64 red, qint64 green, qint64 blue);

[[nodiscard]] QString targetTemperature();
[[nodiscard]] QString decreaseTemperature();
[[nodiscard]] QString increaseTemperature();
[[nodiscard]] QString operatingMode();
[[nodiscard]] QString fanMode();

} // namespace DetailTexts
