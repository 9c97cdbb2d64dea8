// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/SpotlightLevel.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// One "C" locale for the whole process, so the reading never depends on the
// LC_NUMERIC of the moment (a Portuguese session would read "12.5" as 12).
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

namespace SpotlightLevel {

std::optional<double> parse(QStringView word)
{
    if (word.isEmpty())
        return std::nullopt;
    QString text = word.toString();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const QByteArray bytes = text.toUtf8();
    const locale_t locale = cLocale();
    if (locale == locale_t(nullptr))
        return std::nullopt;

    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, locale);
    // Compared with the byte length, not the C string's: an embedded NUL
    // stops the reading early and so leaves the word unconsumed.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    if (std::isnan(value) || value < 0.0 || value > 100.0)
        return std::nullopt;
    return value;
}

} // namespace SpotlightLevel
