// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

// The client's reports to its owner (the store) about the live connection.
// Every call comes on the main thread, exactly once per event, in the order
// the events happened, and only while a delegate is set. The client holds its
// delegate weakly: a destroyed delegate is simply no longer called.
class HomeAssistantClientDelegate
{
public:
    HomeAssistantClientDelegate() = default;
    HomeAssistantClientDelegate(const HomeAssistantClientDelegate &) = delete;
    HomeAssistantClientDelegate &operator=(const HomeAssistantClientDelegate &) = delete;
    virtual ~HomeAssistantClientDelegate() = default;

    // The socket authenticated and its "state_changed" subscription is confirmed.
    virtual void clientDidAuthenticate(const QString &host) = 0;
    // The server refused the token; the socket is closed and stays closed.
    virtual void clientDidFailAuthentication() = 0;
    // A "state_changed" event with a new state object, passed on unchanged.
    virtual void clientDidReceiveStateUpdate(const QJsonObject &state) = 0;
    // A "state_changed" event without a new state: the entity is gone.
    virtual void clientDidRemoveEntity(const QString &entityId) { Q_UNUSED(entityId) }
    // The socket ended for a reason the client detected itself (never for an
    // end the owner asked for); the socket is closed.
    virtual void clientDidDisconnect() = 0;

private:
    friend class HomeAssistantAPI;
    // Expires when the delegate is destroyed; clients keep a weak_ptr to it.
    const std::shared_ptr<HomeAssistantClientDelegate *> m_self = std::make_shared<HomeAssistantClientDelegate *>(this);
};
