// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/KeywordRule.h"

QString KeywordRule::firstMatch(const QList<KeywordRule> &rules, const QString &text, const QString &fallback)
{
    // Composed form, so "ó" typed as o + combining accent still matches the
    // keyword "escritório".
    const QString haystack = text.toLower().normalized(QString::NormalizationForm_C);
    for (const KeywordRule &rule : rules) {
        for (const QString &keyword : rule.keywords) {
            if (haystack.contains(keyword))
                return rule.symbol;
        }
    }
    return fallback;
}
