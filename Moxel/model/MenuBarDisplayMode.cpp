// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/MenuBarDisplayMode.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace MenuBarDisplayModes {

QString rawValue(MenuBarDisplayMode mode)
{
    // Reads the same table as fromRawValue(), so "both", stored for LightsAndPower, leads back to
    // that mode; changing a text there orphans settings already saved.
    return rawValueOf(rawValues, mode);
}

std::optional<MenuBarDisplayMode> fromRawValue(QStringView raw)
{
    return caseForRawValue(rawValues, raw);
}

// The language is read at each call, so a title already on display stays in the old language until
// it is asked for again.
QString title(MenuBarDisplayMode mode)
{
    // Without a default label, compilers can warn when a new mode has no title here.
    switch (mode) {
    case MenuBarDisplayMode::ActiveLights:
        return L10n::t(u"Luzes Ativas (ex: 🏠 3)"_s, u"Active Lights (e.g. 🏠 3)"_s);
    case MenuBarDisplayMode::TotalPower:
        return L10n::t(u"Sensor de potência"_s, u"Power sensor"_s);
    case MenuBarDisplayMode::PrimaryTemperature:
        return L10n::t(u"Temperatura do Sensor (ex: 🏠 24°C)"_s, u"Sensor Temperature (e.g. 🏠 24°C)"_s);
    case MenuBarDisplayMode::LightsAndPower:
        return L10n::t(u"Luzes & Potência (ex: 🏠 3 • 350W)"_s, u"Lights & Power (e.g. 🏠 3 • 350W)"_s);
    case MenuBarDisplayMode::IconOnly:
        return L10n::t(u"Apenas Ícone (🏠)"_s, u"Icon Only (🏠)"_s);
    }
    // Reached only by a value outside the enumerators, such as a cast integer; gives a null
    // string.
    return {};
}

} // namespace MenuBarDisplayModes
