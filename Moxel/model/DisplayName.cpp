// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/DisplayName.h"

#include <algorithm>

namespace {

// A character that ends a line, or a tab: a space between words.
bool separatesWords(char16_t c)
{
    return (c >= u'\t' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

// C0, DEL and C1.
bool isControl(char16_t c)
{
    return c < u' ' || (c >= u'\u007F' && c <= u'\u009F');
}

bool isKept(char16_t c)
{
    return !isControl(c) && !separatesWords(c);
}

} // namespace

namespace DisplayName {

QString oneLine(const QString &name)
{
    // Almost every name has nothing to change.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return isKept(c.unicode()); }))
        return name;
    QString shown;
    shown.reserve(name.size());
    bool spaceOwed = false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (separatesWords(u)) {
            spaceOwed = !shown.isEmpty();
        } else if (!isControl(u)) {
            if (spaceOwed)
                shown.append(u' ');
            spaceOwed = false;
            shown.append(c);
        }
    }
    return shown;
}

} // namespace DisplayName
