// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HomeAssistantURL.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace HomeAssistantURL {

std::optional<QString> normalized(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;

    const QString scheme = url.scheme().toLower();
    if (scheme != "http"_L1 && scheme != "https"_L1)
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;

    // An empty user, password, query or fragment still counts as present:
    // "http://@host", "http://host/?" and "http://host/#" are all refused.
    if (url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@')) || url.hasQuery() || url.hasFragment())
        return std::nullopt;

    url.setScheme(scheme);
    url.setHost(url.host().toLower());
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

} // namespace HomeAssistantURL
