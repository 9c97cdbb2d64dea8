#include "AppLanguage.h"

#include "L10n.h"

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
    for (const AppLanguage language : allCases) {
        if (rawValue(language) == raw)
            return language;
    }
    return std::nullopt;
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
