// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HAEventStream.h"

#include "connection/ConnectionLogging.h"
#include "connection/client/HomeAssistantClientDelegate.h"
#include "connection/client/HomeAssistantURL.h"
#include "model/HAJson.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>
#include <QtConcurrent>

#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace {

// The process's first QWebSocket loads Qt's TLS backends and OpenSSL while
// it is built (its default TLS configuration): tens of milliseconds of
// dlopen and relocation. Done once on a worker ahead of the first socket, so
// that building it on the main thread costs next to nothing.
void loadTlsAhead()
{
    static std::once_flag once;
    std::call_once(once, [] { (void)QtConcurrent::run([] { (void)QSslConfiguration::defaultConfiguration(); }); });
}

} // namespace

HAEventStream::HAEventStream(const HomeAssistantClientTimings &timings, DelegateSource delegate, QObject *parent)
    : QObject(parent), m_timings(timings), m_delegate(std::move(delegate))
{
    loadTlsAhead();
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
        url = QUrl(*base + u"/api/websocket"_s, QUrl::StrictMode);
    if (!base || !url.isValid()) {
        qCInfo(lcConnection) << "WebSocket not opened: the server address is not usable";
        scheduleFailure(generation);
        return;
    }
    url.setScheme(url.scheme() == "https"_L1 ? u"wss"_s : u"ws"_s);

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
    const std::optional<QString> type = HAJson::text(message, u"type");
    if (!type)
        return;
    const QString &kind = *type;

    if (kind == "auth_required"_L1) {
        sendJSON({{u"type"_s, u"auth"_s}, {u"access_token"_s, m_token}});
    } else if (kind == "auth_ok"_L1) {
        // A repeated auth_ok must not orphan the subscription already asked for.
        if (m_phase != Phase::Authenticating)
            return;
        m_phase = Phase::Subscribing;
        m_subscriptionId = ++m_messageId;
        sendJSON(
            {{u"id"_s, *m_subscriptionId}, {u"type"_s, u"subscribe_events"_s}, {u"event_type"_s, u"state_changed"_s}});
    } else if (kind == "result"_L1) {
        handleResult(message);
    } else if (kind == "auth_invalid"_L1) {
        qCInfo(lcConnection) << "the server refused the token on the WebSocket";
        close();
        if (HomeAssistantClientDelegate *delegate = m_delegate())
            delegate->clientDidFailAuthentication();
    } else if (kind == "pong"_L1) {
        if (m_pongId && HAJson::integer(message, u"id") == m_pongId)
            m_pongId.reset();
    } else if (kind == "event"_L1) {
        handleEvent(message);
    }
}

void HAEventStream::handleResult(const QJsonObject &message)
{
    // Only the answer to the pending subscription counts; once live, a
    // repeated answer changes nothing.
    if (m_phase != Phase::Subscribing || !m_subscriptionId || HAJson::integer(message, u"id") != m_subscriptionId)
        return;
    if (!HAJson::boolean(message, u"success").value_or(false)) {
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
    const std::optional<QJsonObject> event = HAJson::object(message, u"event");
    const std::optional<QJsonObject> fields = event ? HAJson::object(*event, u"data") : std::nullopt;
    if (!fields)
        return;
    HomeAssistantClientDelegate *delegate = m_delegate();
    if (const std::optional<QJsonObject> newState = HAJson::object(*fields, u"new_state")) {
        if (delegate)
            delegate->clientDidReceiveStateUpdate(*newState);
        return;
    }
    const std::optional<QString> entityId = HAJson::text(*fields, u"entity_id");
    if (entityId && delegate)
        delegate->clientDidRemoveEntity(*entityId);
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
    sendJSON({{u"id"_s, *m_pongId}, {u"type"_s, u"ping"_s}});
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
