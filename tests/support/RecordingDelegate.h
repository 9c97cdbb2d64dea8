// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HomeAssistantClientDelegate.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

// A client delegate that records every call as one line, in order:
// "authenticate <host>", "failAuthentication", "update <entity_id>",
// "remove <entity_id>", "disconnect". A test can act on each call as it is
// made (close the socket, destroy the client) through onCall.
class RecordingDelegate final : public HomeAssistantClientDelegate
{
public:
    QStringList calls;
    // The state objects of the "update" calls, as received.
    QList<QJsonObject> updates;
    std::function<void(const QString &call)> onCall;

    void clientDidAuthenticate(const QString &host) override;
    void clientDidFailAuthentication() override;
    void clientDidReceiveStateUpdate(const QJsonObject &state) override;
    void clientDidRemoveEntity(const QString &entityId) override;
    void clientDidDisconnect() override;

private:
    void record(const QString &call);
};
