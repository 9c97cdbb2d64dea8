// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/ConnectionRules.h"

#include "connection/client/HAAPIError.h"
#include "connection/client/HomeAssistantURL.h"
#include "model/L10n.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace ConnectionRules {

bool canTest(const QString &tokenInput)
{
    return !tokenInput.isEmpty();
}

bool canSave(const QString &urlInput)
{
    return HomeAssistantURL::normalized(urlInput).has_value();
}

bool warnsOfHttp(const QString &urlInput)
{
    const QUrl url(urlInput.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(u"http"_s, Qt::CaseInsensitive) == 0;
}

std::optional<QString> pastedToken(const std::optional<QString> &clipboardText)
{
    if (!clipboardText || clipboardText->isEmpty())
        return std::nullopt;
    return clipboardText->trimmed();
}

QString resultText(const ConnectionTestResult &result)
{
    using Kind = ConnectionTestResult::Kind;
    switch (result.kind) {
    case Kind::Success:
        return L10n::t(u"Conectado ao Home Assistant "_s, u"Connected to Home Assistant "_s) + result.version;
    case Kind::Unauthorized:
        return HAAPIError(HAAPIError::Kind::Unauthorized).errorDescription();
    case Kind::Forbidden:
        return HAAPIError(HAAPIError::Kind::Forbidden).errorDescription();
    case Kind::Unreachable:
        return HAAPIError(HAAPIError::Kind::Connection).errorDescription();
    case Kind::InvalidURL:
        return HAAPIError(HAAPIError::Kind::InvalidURL).errorDescription();
    }
    return {};
}

} // namespace ConnectionRules
