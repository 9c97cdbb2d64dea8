// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The one rule that picks between a text's Brazilian-Portuguese and English
// forms. Every user-visible text is written as a pair at its place of use and
// chosen through here at the moment it is produced; nothing caches the choice.
namespace L10n {

// The language forced by the settings; absent follows the system. An empty
// text counts as present (and gives English). Safe to read from any thread.
[[nodiscard]] std::optional<QString> forcedLanguage();
void setForcedLanguage(std::optional<QString> language);

// True when the forced language, else the first preferred system language,
// else "en", starts with "pt" (case-insensitive).
[[nodiscard]] bool isPortuguese();

// The Portuguese text when the rule picks Portuguese, the English one otherwise.
[[nodiscard]] inline QString t(const QString &portuguese, const QString &english)
{
    return isPortuguese() ? portuguese : english;
}

// The system's preferred UI languages (QLocale::system().uiLanguages()).
[[nodiscard]] QStringList systemLanguages();

// Tests replace the system's list; std::nullopt restores the real one.
void setSystemLanguagesForTesting(std::optional<QStringList> languages);

} // namespace L10n
