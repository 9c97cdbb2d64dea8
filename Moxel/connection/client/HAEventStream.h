// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HomeAssistantClientTimings.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class HomeAssistantClientDelegate;
class QWebSocket;

// The live side of the client: one WebSocket to the server's
// "/api/websocket" at a time, authenticated with the token (trimmed, as REST
// sends it), subscribed to "state_changed", watched by a handshake timer and
// a ping/pong keep-alive.
// It never reconnects by itself: an end it detects is reported to the
// delegate once, an end the owner asks for (close(), a new open()) by none.
//
// Every socket gets its own generation; each of its signals carries the
// generation it was armed with, so a late frame, error or send failure of a
// replaced socket finds another generation and does nothing.
class HAEventStream : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxIncomingMessageSize = qint64(64) * 1024 * 1024;
    using DelegateSource = std::function<HomeAssistantClientDelegate *()>;

    HAEventStream(const HomeAssistantClientTimings &timings, DelegateSource delegate, QObject *parent = nullptr);
    ~HAEventStream() override;

    // Closes any current socket, then opens a new one.
    void open(const QString &baseURL, const QString &token);
    // Closes the current socket with 1001, if any, and makes every late
    // callback of it stale. No delegate call.
    void close();

    [[nodiscard]] qint64 socketGeneration() const { return m_socketGeneration; }
    // The last id used; ids keep rising for the life of the stream.
    [[nodiscard]] qint64 lastMessageId() const { return m_messageId; }
    [[nodiscard]] bool isOpen() const { return m_socket != nullptr; }

private:
    enum class Phase { Closed, Authenticating, Subscribing, Live };

    void handleFrame(qint64 generation, const QByteArray &bytes);
    void handleResult(const QJsonObject &message);
    void handleEvent(const QJsonObject &message);
    // Posts a failure of the socket of that generation: closed, then reported.
    void scheduleFailure(qint64 generation);
    void failNow();
    void sendJSON(const QJsonObject &message);
    void sendPing();
    void pongDeadline();

    HomeAssistantClientTimings m_timings;
    DelegateSource m_delegate;
    QWebSocket *m_socket = nullptr;
    Phase m_phase = Phase::Closed;
    qint64 m_socketGeneration = 0;
    qint64 m_messageId = 0;
    std::optional<qint64> m_subscriptionId;
    std::optional<qint64> m_pongId;
    QTimer m_handshakeTimer;
    QTimer m_pingTimer;
    QTimer m_pongTimer;
    QString m_token;
    QString m_host;
};
