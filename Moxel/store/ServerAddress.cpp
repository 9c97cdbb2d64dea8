// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/ServerAddress.h"

#include "connection/storage/KeychainHelper.h"

using namespace Qt::StringLiterals;

namespace ServerAddress {

QString defaultHost()
{
    return QUrl(QString::fromLatin1(KeychainHelper::defaultServerURL)).host();
}

QString displayHost(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString host = url.isValid() ? url.host() : QString();
    return host.isEmpty() ? defaultHost() : host;
}

std::optional<QUrl> browsableURL(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace ServerAddress
