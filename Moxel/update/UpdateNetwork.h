// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/UpdateSettings.h"

#include <QNetworkRequest>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The self-update's own way onto the network, apart from the Home Assistant
// connection: no cookies, no cache, no redirect ever followed, and only the
// feed's certificate authorities.
namespace UpdateNetwork {

[[nodiscard]] std::unique_ptr<QNetworkAccessManager> makeManager();

// A GET for `url` that sends `accept` (when given) and nothing else of the
// caller: no credentials, no cached answer.
[[nodiscard]] QNetworkRequest makeRequest(const QUrl &url, const UpdateSettings &settings, const QByteArray &accept);

// Aborts `reply` on a later turn of the loop (a reply may be inside its own
// signal), unless it has ended or failed by then: a reply that has failed is
// already on its way to its end, and aborting it would report a second error.
void abortLater(QNetworkReply *reply);

} // namespace UpdateNetwork
