// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TestWait.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocketProtocol>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// A Home Assistant server on 127.0.0.1 for tests: REST and WebSocket on one
// port, speaking the protocol as Home Assistant documents it, with faults to
// inject per route and per socket, and a record of everything the client
// sent. It knows nothing of Moxel's client: the areas template it expects is
// its own copy, so a client that drifts from the server's contract fails.
//
// REST: GET /api/states, GET /api/config, POST /api/template (the areas
// template only; answered with the areas JSON as text), POST
// /api/services/<domain>/<service> (applies the service effect, announces the
// changed states on every subscribed socket, answers with the list of changed
// states). A missing or wrong "Authorization: Bearer <token>" gets 401.
// WebSocket at /api/websocket: auth_required, auth -> auth_ok or
// auth_invalid (then close), subscribe_events -> result, ping -> pong, events.
//
// Its data is a small hand-made home (tests/data/fake-home) until a test sets
// its own or asks for the real installation's samples (useSamples()).
class FakeHomeAssistant : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // One HTTP request as it arrived.
    struct Request {
        QByteArray method;
        QByteArray path; // without the query
        Headers headers; // names as sent
        QByteArray body;

        // The first value of a header (name compared case-insensitively); empty when missing.
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
        [[nodiscard]] bool hasHeader(const QByteArray &name) const;
        [[nodiscard]] QJsonObject jsonObject() const;
    };

    // What a route does in place of (or on top of) its normal answer.
    struct Answer {
        enum class Kind {
            Normal, // the server's own answer
            Scripted, // status, body and headers below
            CloseWithoutAnswer, // reads the request, then closes the Connection
            Stall, // reads the request and never answers
            CutShort, // promises a longer body than it sends, then closes
        };
        Kind kind = Kind::Normal;
        int status = 200;
        QByteArray body;
        Headers headers; // added to the answer, normal or scripted
        bool held = false; // answered only by releaseHeld()
        qint64 claimedLength = -1; // cutShort only

        [[nodiscard]] static Answer normal() { return {}; }
        [[nodiscard]] static Answer scripted(int status, QByteArray body = {},
                                             QByteArray contentType = "application/json");
        [[nodiscard]] static Answer redirect(int status, const QString &location);
        [[nodiscard]] static Answer closeWithoutAnswer() { return of(Kind::CloseWithoutAnswer); }
        [[nodiscard]] static Answer stall() { return of(Kind::Stall); }
        // Content-Length is `claimedLength`, or 100 more than sent when negative.
        [[nodiscard]] static Answer cutShort(int status, QByteArray partialBody, qint64 claimedLength = -1);
        [[nodiscard]] static Answer hold() { return normal().heldUntilReleased(); }
        [[nodiscard]] Answer withHeader(QByteArray name, QByteArray value) const;
        [[nodiscard]] Answer heldUntilReleased() const;

    private:
        [[nodiscard]] static Answer of(Kind kind)
        {
            Answer answer;
            answer.kind = kind;
            return answer;
        }
    };

    enum class SubscriptionAnswer {
        Confirm, // result with the same id, success true
        Refuse, // result with the same id, success false
        WrongId, // result with another id, success true
        None, // no answer at all
    };

    // The changes a service call makes: the new state objects, which the
    // server stores, announces and returns. The default switches "state" for
    // turn_on, turn_off and toggle (and lock/unlock, open_cover/close_cover)
    // of the payload's "entity_id", copying other payload members into the
    // attributes on turn_on.
    using ServiceEffect =
        std::function<QList<QJsonObject>(const QString &domain, const QString &service, const QJsonObject &payload)>;

    explicit FakeHomeAssistant(QObject *parent = nullptr);
    ~FakeHomeAssistant() override;

    // Listens on 127.0.0.1 with a port the system picks.
    [[nodiscard]] bool listen();
    [[nodiscard]] quint16 port() const;
    // "http://127.0.0.1:<port>"
    [[nodiscard]] QString baseURL() const;
    [[nodiscard]] static QString areasTemplate();
    // A port on 127.0.0.1 that nothing listens on: one the system just gave
    // out and took back.
    [[nodiscard]] static quint16 closedPort();

    // --- Data ---
    [[nodiscard]] QString token() const { return m_token; } // "test-token" unless set
    void setToken(const QString &token) { m_token = token; }
    [[nodiscard]] QList<QJsonObject> states() const { return m_states; }
    [[nodiscard]] std::optional<QJsonObject> state(const QString &entityId) const;
    void setStates(const QList<QJsonObject> &states) { m_states = states; }
    void setAreas(const QJsonArray &areas) { m_areas = areas; }
    void setConfig(const QJsonObject &config) { m_config = config; }
    // Serves the real Home Assistant samples (see TestData) in place of the
    // current states, areas and configuration; false, changing nothing, when
    // they cannot be read.
    [[nodiscard]] bool useSamples();
    // Stores the state (by its "entity_id") and announces it on every subscribed socket.
    void changeState(const QJsonObject &newState);
    // Drops the entity and announces a null "new_state".
    void removeEntity(const QString &entityId);
    // A null effect changes nothing.
    void setServiceEffect(ServiceEffect effect) { m_serviceEffect = std::move(effect); }
    // Normal answers go out gzip-compressed ("Content-Encoding: gzip") to a
    // request whose Accept-Encoding lists gzip, as Home Assistant sends them.
    // Off unless set.
    void setCompressesAnswers(bool compresses) { m_compressesAnswers = compresses; }
    // `data` as one gzip member, for scripted answers.
    [[nodiscard]] static QByteArray gzip(const QByteArray &data);

    // --- REST faults ---
    // The answer for one route (method and path), until clearAnswers().
    void setAnswer(const QByteArray &method, const QByteArray &path, Answer answer);
    void clearAnswers() { m_answers.clear(); }
    [[nodiscard]] int heldCount() const;
    // Answers every held request, oldest first.
    void releaseHeld();

    // --- REST records ---
    [[nodiscard]] QList<Request> requests() const { return m_requests; }
    [[nodiscard]] int requestCount() const { return int(m_requests.size()); }
    [[nodiscard]] int requestCount(const QByteArray &path) const;
    // Requests read and not yet answered (held and stalled ones included).
    [[nodiscard]] int inFlight() const { return m_inFlight; }
    [[nodiscard]] int maxInFlight() const { return m_maxInFlight; }
    // Live HTTP connections (not upgraded to WebSocket).
    [[nodiscard]] int httpConnectionCount() const { return int(m_http.size()); }

    // --- WebSocket behaviour ---
    void setSendsAuthRequired(bool sends) { m_sendsAuthRequired = sends; }
    void setClosesAfterAuthInvalid(bool closes) { m_closesAfterAuthInvalid = closes; }
    void setSubscriptionAnswer(SubscriptionAnswer answer) { m_subscriptionAnswer = answer; }
    void setAnswersPings(bool answers) { m_answersPings = answers; }
    // Added to the id of every pong (0: the ping's own id).
    void setPongIdOffset(int offset) { m_pongIdOffset = offset; }

    // --- WebSocket actions. `connection` is an index in the order sockets
    // were accepted; -1 means the newest one that is still open. ---
    // A state_changed event with this new state (null: removal). -1 sends it
    // on every subscribed socket; an index sends it there whatever its state.
    void pushEvent(const QString &entityId, const std::optional<QJsonObject> &newState, int connection = -1);
    void sendText(const QByteArray &text, int connection = -1);
    void sendBinary(const QByteArray &bytes, int connection = -1);
    void closeSocket(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal, int connection = -1);
    // Drops the TCP connection without a close frame.
    void abortSocket(int connection = -1);

    // --- WebSocket records ---
    [[nodiscard]] int socketCount() const { return int(m_sockets.size()); } // accepted so far
    [[nodiscard]] int openSocketCount() const;
    [[nodiscard]] bool isSubscribed(int connection = -1) const;
    // The client's messages on every socket, in arrival order (a frame that
    // is not a JSON object is kept as {"raw": text}).
    [[nodiscard]] QList<QJsonObject> socketMessages() const { return m_socketMessages; }
    [[nodiscard]] QList<QJsonObject> socketMessages(const QString &type) const;
    // The close code the client sent on that socket; absent while open or
    // when it went without a close frame of its own.
    [[nodiscard]] std::optional<int> clientCloseCode(int connection) const;
    [[nodiscard]] bool isSocketClosed(int connection) const;

Q_SIGNALS:
    void requestReceived(const FakeHomeAssistant::Request &request);
    void socketMessageReceived(const QJsonObject &message);
    void socketClosed(int connection);

private:
    struct HttpConnection {
        bool busy = false; // a request is read and not yet answered
    };
    struct Held {
        QPointer<QTcpSocket> socket;
        Request request;
        Answer answer;
    };
    struct SocketConnection {
        QPointer<QWebSocket> socket;
        bool authenticated = false;
        std::optional<qint64> subscriptionId;
        bool closedByServer = false;
        bool closed = false;
        std::optional<int> clientCloseCode;
    };

    void acceptHttp();
    void readHttp(QTcpSocket *socket);
    void dispatch(QTcpSocket *socket, const Request &request);
    void answer(QTcpSocket *socket, const Request &request, const Answer &answer);
    void respond(QTcpSocket *socket, int status, const QByteArray &body, const QByteArray &contentType,
                 const Headers &extra);
    void finishRequest(QTcpSocket *socket);
    void normalAnswer(const Request &request, int &status, QByteArray &body, QByteArray &contentType);
    QList<QJsonObject> applyService(const QString &domain, const QString &service, const QJsonObject &payload);
    void storeState(const QJsonObject &state);

    void acceptSocket();
    void handleSocketMessage(int index, const QByteArray &bytes);
    void sendJSON(int index, const QJsonObject &message);
    [[nodiscard]] int resolve(int connection) const;
    [[nodiscard]] QJsonObject eventMessage(qint64 id, const QString &entityId,
                                           const std::optional<QJsonObject> &oldState,
                                           const std::optional<QJsonObject> &newState) const;

    QTcpServer *m_tcp;
    QWebSocketServer *m_ws;
    QHash<QTcpSocket *, HttpConnection> m_http;
    std::vector<SocketConnection> m_sockets;

    QString m_token;
    QList<QJsonObject> m_states;
    QJsonArray m_areas;
    QJsonObject m_config;
    ServiceEffect m_serviceEffect;
    bool m_compressesAnswers = false;

    QHash<QByteArray, Answer> m_answers;
    QList<Held> m_held;
    QList<Request> m_requests;
    int m_inFlight = 0;
    int m_maxInFlight = 0;

    bool m_sendsAuthRequired = true;
    bool m_closesAfterAuthInvalid = true;
    SubscriptionAnswer m_subscriptionAnswer = SubscriptionAnswer::Confirm;
    bool m_answersPings = true;
    int m_pongIdOffset = 0;
    QList<QJsonObject> m_socketMessages;
};
