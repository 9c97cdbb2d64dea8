// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/L10n.h"

#include <QLocale>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The mapper may run off the main thread while the store changes the
// language, so both process-wide values sit behind one mutex.
std::mutex s_languageMutex;
std::optional<QString> s_forcedLanguage;
std::optional<QStringList> s_systemLanguagesOverride;

} // namespace

namespace L10n {

std::optional<QString> forcedLanguage()
{
    std::scoped_lock lock(s_languageMutex);
    return s_forcedLanguage;
}

void setForcedLanguage(std::optional<QString> language)
{
    std::scoped_lock lock(s_languageMutex);
    s_forcedLanguage = std::move(language);
}

QStringList systemLanguages()
{
    {
        std::scoped_lock lock(s_languageMutex);
        if (s_systemLanguagesOverride)
            return *s_systemLanguagesOverride;
    }
    return QLocale::system().uiLanguages();
}

void setSystemLanguagesForTesting(std::optional<QStringList> languages)
{
    std::scoped_lock lock(s_languageMutex);
    s_systemLanguagesOverride = std::move(languages);
}

bool isPortuguese()
{
    QString language;
    if (const auto forced = forcedLanguage()) {
        language = *forced;
    } else {
        const QStringList preferred = systemLanguages();
        language = preferred.isEmpty() ? u"en"_s : preferred.first();
    }
    return language.startsWith(u"pt"_s, Qt::CaseInsensitive);
}

} // namespace L10n
