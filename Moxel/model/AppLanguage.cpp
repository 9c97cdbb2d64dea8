// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/AppLanguage.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace AppLanguages {

QString rawValue(AppLanguage language)
{
    return rawValueOf(rawValues, language);
}

std::optional<AppLanguage> fromRawValue(QStringView raw)
{
    return caseForRawValue(rawValues, raw);
}

QString title(AppLanguage language)
{
    switch (language) {
    case AppLanguage::System:
        return L10n::t(u"Automático (Sistema)"_s, u"Automatic (System)"_s);
    case AppLanguage::Pt:
        return u"Português (Brasil)"_s;
    case AppLanguage::En:
        return u"English"_s;
    }
    return {};
}

} // namespace AppLanguages
