// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HAEventStream.h"

#include "connection/ConnectionLogging.h"
#include "connection/client/HomeAssistantClientDelegate.h"
#include "connection/client/HomeAssistantURL.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>

#include <cmath>

namespace {

// A JSON number with a whole value in the signed 64-bit range.
std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    // 2^63 is exactly representable; anything at or above it is out of range.
    if (!std::isfinite(number) || number != std::trunc(number) || number < -9223372036854775808.0 ||
        number >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}

} // namespace

HAEventStream::HAEventStream(const HomeAssistantClientTimings &timings, DelegateSource delegate, QObject *parent)
    : QObject(parent), m_timings(timings), m_delegate(std::move(delegate))
{
    for (QTimer *timer : {&m_handshakeTimer, &m_pingTimer, &m_pongTimer})
        timer->setSingleShot(true);
    connect(&m_handshakeTimer, &QTimer::timeout, this, [this] {
        qCInfo(lcConnection) << "WebSocket handshake timed out";
        failNow();
    });
    connect(&m_pingTimer, &QTimer::timeout, this, &HAEventStream::sendPing);
    connect(&m_pongTimer, &QTimer::timeout, this, &HAEventStream::pongDeadline);
}

HAEventStream::~HAEventStream()
{
    // The socket is a child and goes with us; nothing is reported.
    if (m_socket)
        QObject::disconnect(m_socket, nullptr, this, nullptr);
}

void HAEventStream::open(const QString &baseURL, const QString &token)
{
    close();
    const qint64 generation = m_socketGeneration;

    const std::optional<QString> base = HomeAssistantURL::normalized(baseURL);
    QUrl url;
    if (base)
        url = QUrl(*base + QStringLiteral("/api/websocket"), QUrl::StrictMode);
    if (!base || !url.isValid()) {
        qCInfo(lcConnection) << "WebSocket not opened: the server address is not usable";
        scheduleFailure(generation);
        return;
    }
    url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));

    // Trimmed as the REST header is: a token may keep the blanks it was
    // typed or migrated with, and the server would refuse it here alone.
    m_token = token.trimmed();
    m_host = QUrl(*base).host();
    if (m_host.isEmpty())
        m_host = *base;

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(maxIncomingMessageSize);
    socket->setMaxAllowedIncomingFrameSize(maxIncomingMessageSize);
    // Frames are handled from the event loop, in order, never inside the
    // socket's own signal: a delegate call may close the socket or destroy
    // the whole client, and with it the socket.
    connect(
        socket, &QWebSocket::textMessageReceived, this,
        [this, generation](const QString &text) { handleFrame(generation, text.toUtf8()); }, Qt::QueuedConnection);
    connect(
        socket, &QWebSocket::binaryMessageReceived, this,
        [this, generation](const QByteArray &bytes) { handleFrame(generation, bytes); }, Qt::QueuedConnection);
    connect(socket, &QWebSocket::disconnected, this, [this, generation] { scheduleFailure(generation); });
    // Qt 6.4 names this signal error(); 6.5 renamed it errorOccurred().
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, generation](QAbstractSocket::SocketError error) {
                qCInfo(lcConnection) << "WebSocket error" << error;
                scheduleFailure(generation);
            });

    m_socket = socket;
    m_phase = Phase::Authenticating;
    m_handshakeTimer.start(m_timings.handshakeTimeout);
    socket->open(QNetworkRequest(url));
}

void HAEventStream::close()
{
    ++m_socketGeneration;
    m_handshakeTimer.stop();
    m_pingTimer.stop();
    m_pongTimer.stop();
    m_subscriptionId.reset();
    m_pongId.reset();
    m_phase = Phase::Closed;
    // The token is needed only until the socket it was given for ends.
    m_token.clear();
    if (QWebSocket *socket = std::exchange(m_socket, nullptr)) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        else
            socket->abort();
        // Possibly inside one of its own signals: never deleted right here.
        socket->deleteLater();
    }
}

void HAEventStream::scheduleFailure(qint64 generation)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_socketGeneration)
                failNow();
        },
        Qt::QueuedConnection);
}

void HAEventStream::failNow()
{
    close();
    if (HomeAssistantClientDelegate *delegate = m_delegate())
        delegate->clientDidDisconnect();
}

void HAEventStream::handleFrame(qint64 generation, const QByteArray &bytes)
{
    if (generation != m_socketGeneration)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return;
    const QJsonObject message = document.object();
    const QJsonValue type = message.value(QLatin1String("type"));
    if (!type.isString())
        return;
    const QString kind = type.toString();

    if (kind == QLatin1String("auth_required")) {
        sendJSON({{QStringLiteral("type"), QStringLiteral("auth")}, {QStringLiteral("access_token"), m_token}});
    } else if (kind == QLatin1String("auth_ok")) {
        // A repeated auth_ok must not orphan the subscription already asked for.
        if (m_phase != Phase::Authenticating)
            return;
        m_phase = Phase::Subscribing;
        m_subscriptionId = ++m_messageId;
        sendJSON({{QStringLiteral("id"), *m_subscriptionId},
                  {QStringLiteral("type"), QStringLiteral("subscribe_events")},
                  {QStringLiteral("event_type"), QStringLiteral("state_changed")}});
    } else if (kind == QLatin1String("result")) {
        handleResult(message);
    } else if (kind == QLatin1String("auth_invalid")) {
        qCInfo(lcConnection) << "the server refused the token on the WebSocket";
        close();
        if (HomeAssistantClientDelegate *delegate = m_delegate())
            delegate->clientDidFailAuthentication();
    } else if (kind == QLatin1String("pong")) {
        if (m_pongId && integerValue(message.value(QLatin1String("id"))) == m_pongId)
            m_pongId.reset();
    } else if (kind == QLatin1String("event")) {
        handleEvent(message);
    }
}

void HAEventStream::handleResult(const QJsonObject &message)
{
    // Only the answer to the pending subscription counts; once live, a
    // repeated answer changes nothing.
    if (m_phase != Phase::Subscribing || !m_subscriptionId ||
        integerValue(message.value(QLatin1String("id"))) != m_subscriptionId)
        return;
    const QJsonValue success = message.value(QLatin1String("success"));
    if (!success.isBool() || !success.toBool()) {
        qCInfo(lcConnection) << "the server refused the state_changed subscription";
        failNow();
        return;
    }
    m_phase = Phase::Live;
    m_handshakeTimer.stop();
    m_pongId.reset();
    m_pongTimer.stop();
    m_pingTimer.start(m_timings.pingInterval);
    if (HomeAssistantClientDelegate *delegate = m_delegate())
        delegate->clientDidAuthenticate(m_host);
}

void HAEventStream::handleEvent(const QJsonObject &message)
{
    const QJsonValue event = message.value(QLatin1String("event"));
    if (!event.isObject())
        return;
    const QJsonValue data = event.toObject().value(QLatin1String("data"));
    if (!data.isObject())
        return;
    const QJsonObject fields = data.toObject();
    const QJsonValue newState = fields.value(QLatin1String("new_state"));
    HomeAssistantClientDelegate *delegate = m_delegate();
    if (newState.isObject()) {
        if (delegate)
            delegate->clientDidReceiveStateUpdate(newState.toObject());
        return;
    }
    const QJsonValue entityId = fields.value(QLatin1String("entity_id"));
    if (entityId.isString() && delegate)
        delegate->clientDidRemoveEntity(entityId.toString());
}

void HAEventStream::sendJSON(const QJsonObject &message)
{
    if (!m_socket)
        return;
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const qint64 sent = m_socket->sendTextMessage(QString::fromUtf8(bytes));
    if (sent != bytes.size()) {
        qCInfo(lcConnection) << "WebSocket send failed";
        scheduleFailure(m_socketGeneration);
    }
}

void HAEventStream::sendPing()
{
    if (m_phase != Phase::Live)
        return;
    m_pongId = ++m_messageId;
    sendJSON({{QStringLiteral("id"), *m_pongId}, {QStringLiteral("type"), QStringLiteral("ping")}});
    m_pongTimer.start(m_timings.pongTimeout);
}

void HAEventStream::pongDeadline()
{
    if (m_phase != Phase::Live)
        return;
    if (!m_pongId) {
        m_pingTimer.start(m_timings.pingInterval);
        return;
    }
    qCInfo(lcConnection) << "no pong in time; closing the WebSocket";
    failNow();
}
