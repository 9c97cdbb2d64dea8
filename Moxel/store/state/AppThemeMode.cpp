// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/state/AppThemeMode.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace AppThemeModes {

QString rawValue(AppThemeMode mode)
{
    return rawValueOf(rawValues, mode);
}

std::optional<AppThemeMode> fromRawValue(QStringView raw)
{
    return caseForRawValue(rawValues, raw);
}

QString title(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::Dark:
        return L10n::t(u"Escuro"_s, u"Dark"_s);
    case AppThemeMode::Light:
        return L10n::t(u"Claro"_s, u"Light"_s);
    case AppThemeMode::System:
        return L10n::t(u"Sistema"_s, u"System"_s);
    }
    return {};
}

std::optional<ColorScheme> colorScheme(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::Dark:
        return ColorScheme::Dark;
    case AppThemeMode::Light:
        return ColorScheme::Light;
    case AppThemeMode::System:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace AppThemeModes
