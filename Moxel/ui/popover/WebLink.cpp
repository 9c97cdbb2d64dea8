// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/WebLink.h"

using namespace Qt::StringLiterals;

namespace WebLink {

std::optional<QUrl> openable(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (scheme != u"http"_s && scheme != u"https"_s)
        return std::nullopt;
    if (url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> entitiesPage(const QString &serverURLString)
{
    return openable(serverURLString + u"/config/entities"_s);
}

} // namespace WebLink
