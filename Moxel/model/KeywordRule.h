// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of a keyword table that picks a symbol from an entity's or room's
// id and name: the first keyword found anywhere in the text picks the row's
// symbol. Keywords are written in lower case, composed (NFC).
struct KeywordRule {
    QStringList keywords;
    QString symbol;

    // Lower-cases `text` and brings it to Unicode composed form, then tries
    // the rows top to bottom and, within a row, the keywords left to right
    // (plain substring tests, so "tv" also matches inside a longer word). The first match gives its row's symbol; with
    // no match, `fallback`.
    [[nodiscard]] static QString firstMatch(const QList<KeywordRule> &rules, const QString &text,
                                            const QString &fallback);
};
