// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/MenuBarDisplayMode.h"

#include "model/RawValueEnum.h"

#include "model/L10n.h"

namespace MenuBarDisplayModes {

QString rawValue(MenuBarDisplayMode mode)
{
    switch (mode) {
    case MenuBarDisplayMode::ActiveLights:
        return QStringLiteral("lights");
    case MenuBarDisplayMode::TotalPower:
        return QStringLiteral("power");
    case MenuBarDisplayMode::PrimaryTemperature:
        return QStringLiteral("temp");
    case MenuBarDisplayMode::LightsAndPower:
        return QStringLiteral("both");
    case MenuBarDisplayMode::IconOnly:
        return QStringLiteral("icon");
    }
    return QStringLiteral("lights");
}

std::optional<MenuBarDisplayMode> fromRawValue(QStringView raw)
{
    return caseForRawValue(allCases, rawValue, raw);
}

QString title(MenuBarDisplayMode mode)
{
    switch (mode) {
    case MenuBarDisplayMode::ActiveLights:
        return L10n::t(QStringLiteral("Luzes Ativas (ex: 🏠 3)"), QStringLiteral("Active Lights (e.g. 🏠 3)"));
    case MenuBarDisplayMode::TotalPower:
        return L10n::t(QStringLiteral("Sensor de potência"), QStringLiteral("Power sensor"));
    case MenuBarDisplayMode::PrimaryTemperature:
        return L10n::t(QStringLiteral("Temperatura do Sensor (ex: 🏠 24°C)"),
                       QStringLiteral("Sensor Temperature (e.g. 🏠 24°C)"));
    case MenuBarDisplayMode::LightsAndPower:
        return L10n::t(QStringLiteral("Luzes & Potência (ex: 🏠 3 • 350W)"),
                       QStringLiteral("Lights & Power (e.g. 🏠 3 • 350W)"));
    case MenuBarDisplayMode::IconOnly:
        return L10n::t(QStringLiteral("Apenas Ícone (🏠)"), QStringLiteral("Icon Only (🏠)"));
    }
    return {};
}

} // namespace MenuBarDisplayModes
