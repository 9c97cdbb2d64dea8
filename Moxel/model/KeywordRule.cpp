#include "KeywordRule.h"

QString KeywordRule::firstMatch(const QList<KeywordRule> &rules, const QString &text, const QString &fallback)
{
    const QString haystack = text.toLower();
    for (const KeywordRule &rule : rules) {
        for (const QString &keyword : rule.keywords) {
            if (haystack.contains(keyword))
                return rule.symbol;
        }
    }
    return fallback;
}
