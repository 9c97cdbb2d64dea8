// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAColorPreset.h"

#include "model/L10n.h"

QList<HAColorPreset> HAColorPreset::defaultPresets()
{
    return {
        {.id = QStringLiteral("warm_2700"),
         .name = L10n::t(QStringLiteral("Branco\nQuente"), QStringLiteral("Warm\nWhite")),
         .subtitle = QStringLiteral("2700K"),
         .rgb = RGBColor::warmWhite,
         .kelvin = 2700},
        {.id = QStringLiteral("daylight_5000"),
         .name = L10n::t(QStringLiteral("Luz do Dia"), QStringLiteral("Daylight")),
         .subtitle = QStringLiteral("5000K"),
         .rgb = RGBColor::daylight,
         .kelvin = 5000},
        {.id = QStringLiteral("sunset"),
         .name = L10n::t(QStringLiteral("Pôr do Sol"), QStringLiteral("Sunset")),
         .subtitle = std::nullopt,
         .rgb = RGBColor::sunset,
         .kelvin = std::nullopt},
        {.id = QStringLiteral("cyberpunk"),
         .name = QStringLiteral("Cyberpunk"),
         .subtitle = std::nullopt,
         .rgb = RGBColor::cyberpunk,
         .kelvin = std::nullopt},
        {.id = QStringLiteral("ocean"),
         .name = L10n::t(QStringLiteral("Oceano"), QStringLiteral("Ocean")),
         .subtitle = std::nullopt,
         .rgb = RGBColor::ocean,
         .kelvin = std::nullopt},
    };
}
