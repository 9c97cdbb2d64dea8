// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/ConfigLocation.h"

#include <QDir>
#include <QFile>
#include <pwd.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace ConfigLocation {

QString homeDirectory()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;

    // Without $HOME (a service started with a bare environment) ask the
    // password database rather than falling back to "/".
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    struct passwd entry = {};
    struct passwd *result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return QFile::decodeName(result->pw_dir);
    return QDir::homePath();
}

QString folder()
{
    return homeDirectory() + u"/.config/moxel"_s;
}

QString configFile()
{
    return folder() + u"/config.json"_s;
}

QString settingsFile()
{
    return folder() + u"/settings.json"_s;
}

QString auditFile()
{
    return folder() + QStringLiteral("/audit.json");
}

} // namespace ConfigLocation
