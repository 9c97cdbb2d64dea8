// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/TextFolding.h"

#include <algorithm>

namespace TextFolding {

QString folded(QStringView text)
{
    // Most ids and names are plain ASCII, which has nothing to decompose.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toString().toCaseFolded();

    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, decomposed[i + 1]);
            if (QChar::category(code) != QChar::Mark_NonSpacing) {
                stripped.append(c);
                stripped.append(decomposed[i + 1]);
            }
            ++i;
            continue;
        }
        if (c.category() != QChar::Mark_NonSpacing)
            stripped.append(c);
    }
    return stripped.toCaseFolded();
}

QString words(QStringView text)
{
    const QString source = folded(text);
    QString result;
    result.reserve(source.size());
    bool inRun = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        char32_t code = c.unicode();
        qsizetype width = 1;
        if (c.isHighSurrogate() && i + 1 < source.size() && source[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, source[i + 1]);
            width = 2;
        }
        if (QChar::isLetterOrNumber(code)) {
            if (!inRun && !result.isEmpty())
                result.append(u' ');
            result.append(QStringView(source).mid(i, width));
            inRun = true;
        } else {
            inRun = false;
        }
        i += width - 1;
    }
    return result;
}

} // namespace TextFolding
