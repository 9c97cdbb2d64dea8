// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/AppInfo.h"

#include <QCoreApplication>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

std::mutex s_versionMutex;
std::optional<QString> s_versionOverride;
AppInfo::BundleVersionSource s_bundleVersionSource;

// The application object carries the build's version once the shell set it
// up; before that (or in a process without one) the build's own version
// stands in, so the installed version is never mistaken for "dev", which
// would switch off the update's version order.
std::optional<QString> applicationVersion()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(MOXEL_VERSION);
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

} // namespace

namespace AppInfo {

std::optional<QString> versionOverride()
{
    std::scoped_lock lock(s_versionMutex);
    return s_versionOverride;
}

void setVersionOverride(std::optional<QString> version)
{
    std::scoped_lock lock(s_versionMutex);
    s_versionOverride = std::move(version);
}

void setBundleVersionSource(BundleVersionSource source)
{
    std::scoped_lock lock(s_versionMutex);
    s_bundleVersionSource = std::move(source);
}

QString version()
{
    BundleVersionSource source;
    {
        std::scoped_lock lock(s_versionMutex);
        if (s_versionOverride)
            return *s_versionOverride;
        source = s_bundleVersionSource;
    }
    const std::optional<QString> bundleVersion = source ? source() : applicationVersion();
    return bundleVersion.value_or(u"dev"_s);
}

} // namespace AppInfo
