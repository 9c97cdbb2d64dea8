// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/UpdateNetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace UpdateNetwork {

// Makes the network manager and the requests for the self-update and disposes of replies. A caller
// sends a request built here through such a manager and gives the reply to discardLater once done
// with it.
std::unique_ptr<QNetworkAccessManager> makeManager()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    // A redirect is answered as what it is, a status that is not 200.
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // A reply is deleted some time after it finishes, so a pointer kept longer has to notice that,
    // as QPointer does.
    manager->setAutoDeleteReplies(true);
    return manager;
}

QNetworkRequest makeRequest(const QUrl &url, const UpdateSettings &settings, const QByteArray &accept)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(settings.tlsConfiguration());
    // Repeated on the request, so that it holds even with a manager that has another redirect
    // policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (!accept.isEmpty())
        request.setRawHeader("Accept", accept);
    return request;
}

void discardLater(QNetworkReply *reply)
{
    reply->deleteLater();
}

} // namespace UpdateNetwork
