// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/AppLanguage.h"

#include "model/RawValueEnum.h"

#include "model/L10n.h"

namespace AppLanguages {

QString rawValue(AppLanguage language)
{
    switch (language) {
    case AppLanguage::System:
        return QStringLiteral("system");
    case AppLanguage::Pt:
        return QStringLiteral("pt");
    case AppLanguage::En:
        return QStringLiteral("en");
    }
    return QStringLiteral("system");
}

std::optional<AppLanguage> fromRawValue(const QString &raw)
{
    return caseForRawValue(allCases, rawValue, raw);
}

QString title(AppLanguage language)
{
    switch (language) {
    case AppLanguage::System:
        return L10n::t(QStringLiteral("Automático (Sistema)"), QStringLiteral("Automatic (System)"));
    case AppLanguage::Pt:
        return QStringLiteral("Português (Brasil)");
    case AppLanguage::En:
        return QStringLiteral("English");
    }
    return {};
}

} // namespace AppLanguages
