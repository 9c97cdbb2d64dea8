// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAColorPreset.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

QList<HAColorPreset> HAColorPreset::defaultPresets()
{
    return {
        {.id = u"warm_2700"_s,
         .name = L10n::t(u"Branco\nQuente"_s, u"Warm\nWhite"_s),
         .subtitle = u"2700K"_s,
         .rgb = RGBColor::warmWhite,
         .kelvin = 2700},
        {.id = u"daylight_5000"_s,
         .name = L10n::t(u"Luz do Dia"_s, u"Daylight"_s),
         .subtitle = u"5000K"_s,
         .rgb = RGBColor::daylight,
         .kelvin = 5000},
        {.id = u"sunset"_s,
         .name = L10n::t(u"Pôr do Sol"_s, u"Sunset"_s),
         .subtitle = std::nullopt,
         .rgb = RGBColor::sunset,
         .kelvin = std::nullopt},
        {.id = u"cyberpunk"_s,
         .name = u"Cyberpunk"_s,
         .subtitle = std::nullopt,
         .rgb = RGBColor::cyberpunk,
         .kelvin = std::nullopt},
        {.id = u"ocean"_s,
         .name = L10n::t(u"Oceano"_s, u"Ocean"_s),
         .subtitle = std::nullopt,
         .rgb = RGBColor::ocean,
         .kelvin = std::nullopt},
    };
}
