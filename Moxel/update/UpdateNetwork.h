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

// Gives up `reply`: it is deleted on a later turn of the loop (a reply may
// be inside its own signal), which stops its transfer. Never abort() here: a
// reply whose request has failed already reports a second error when
// aborted, and Qt prints a warning about it.
void discardLater(QNetworkReply *reply);

} // namespace UpdateNetwork
