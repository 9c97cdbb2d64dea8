// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeHomeAssistant.h"

#include "TestData.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <zlib.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Plays a Home Assistant server on a local port, with HTTP and WebSocket clients arriving at one
// listening QTcpServer. readHttp() parses one request at a time per connection and either hands an
// upgrade to the WebSocket server or passes the request to dispatch(), which holds it or lets
// answer() reply by script or from the stored home. Service calls go through changeState(), which
// updates m_states and tells the subscribed sockets, so both protocols show the same home. A
// WebSocket connection is known by its index in m_sockets, which stays valid after it closes.
constexpr qsizetype maxHeadSize = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // A status without a phrase here still gets a complete status line, such as "HTTP/1.1 418
    // Status".
    default:
        return "Status";
    }
}

QJsonArray toArray(const QList<QJsonObject> &objects)
{
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return array;
}

QList<QJsonObject> objectsOf(const QJsonArray &array)
{
    QList<QJsonObject> objects;
    // An element that is not an object becomes an empty object, so the list keeps the array's
    // length.
    for (const QJsonValue &value : array)
        objects.append(value.toObject());
    return objects;
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

QByteArray FakeHomeAssistant::Request::header(const QByteArray &name) const
{
    // Names compare without regard to case, as HTTP requires, and the first match wins. An empty
    // result can also mean a header sent with no value; hasHeader() tells the two apart.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeHomeAssistant::Request::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&name](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QJsonObject FakeHomeAssistant::Request::jsonObject() const
{
    // A body that is not a JSON object gives an empty object, so callers can look up keys without
    // checking first.
    return QJsonDocument::fromJson(body).object();
}

FakeHomeAssistant::Answer FakeHomeAssistant::Answer::scripted(int status, QByteArray body, QByteArray contentType)
{
    Answer answer;
    answer.kind = Kind::Scripted;
    answer.status = status;
    answer.body = std::move(body);
    // An empty content type leaves the header out altogether, which redirect() relies on.
    if (!contentType.isEmpty())
        answer.headers.append({"Content-Type", std::move(contentType)});
    return answer;
}

FakeHomeAssistant::Answer FakeHomeAssistant::Answer::redirect(int status, const QString &location)
{
    return scripted(status, {}, {}).withHeader("Location", location.toUtf8());
}

FakeHomeAssistant::Answer FakeHomeAssistant::Answer::cutShort(int status, QByteArray partialBody, qint64 claimedLength)
{
    Answer answer = scripted(status, std::move(partialBody));
    answer.kind = Kind::CutShort;
    // A negative length claims 100 bytes more than there are: a body of 20 bytes is announced as
    // 120. The client is then still waiting for the rest when the connection closes.
    answer.claimedLength = claimedLength < 0 ? answer.body.size() + 100 : claimedLength;
    return answer;
}

FakeHomeAssistant::Answer FakeHomeAssistant::Answer::withHeader(QByteArray name, QByteArray value) const
{
    // Works on a copy, so calls can be chained and one base answer can serve several routes.
    Answer answer = *this;
    answer.headers.append({std::move(name), std::move(value)});
    return answer;
}

FakeHomeAssistant::Answer FakeHomeAssistant::Answer::heldUntilReleased() const
{
    Answer answer = *this;
    answer.held = true;
    return answer;
}

// No port is open until listen() is called. m_ws does not listen at all: it gets its connections
// from readHttp(), which is how both protocols share one port.
FakeHomeAssistant::FakeHomeAssistant(QObject *parent)
    : QObject(parent), m_tcp(new QTcpServer(this)),
      m_ws(new QWebSocketServer(u"fake-home-assistant"_s, QWebSocketServer::NonSecureMode, this)),
      m_token(u"test-token"_s),
      m_states(objectsOf(QJsonDocument::fromJson(TestData::read(u"fake-home/states.json"_s)).array())),
      m_areas(QJsonDocument::fromJson(TestData::read(u"fake-home/areas.json"_s)).array()),
      m_config(QJsonDocument::fromJson(TestData::read(u"fake-home/config.json"_s)).object())
{
    // The default effect of a service call. It computes the changed states, and normalAnswer()
    // stores and announces them.
    m_serviceEffect = [this](const QString &domain, const QString &service, const QJsonObject &payload) {
        return applyService(domain, service, payload);
    };
    connect(m_tcp, &QTcpServer::newConnection, this, &FakeHomeAssistant::acceptHttp);
    connect(m_ws, &QWebSocketServer::newConnection, this, &FakeHomeAssistant::acceptSocket);
}

FakeHomeAssistant::~FakeHomeAssistant()
{
    // Nothing may call back into a half-destroyed server.
    for (SocketConnection &connection : m_sockets) {
        if (QWebSocket *socket = connection.socket) {
            // Cut off before abort(), which can emit disconnected at once and would run the
            // handler in the middle of this loop.
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
            delete socket;
        }
    }
    // Sockets handed to the WebSocket server have already left m_http, so none of them is deleted
    // a second time here.
    const QList<QTcpSocket *> sockets = m_http.keys();
    for (QTcpSocket *socket : sockets) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        delete socket;
    }
    QObject::disconnect(m_tcp, nullptr, this, nullptr);
    QObject::disconnect(m_ws, nullptr, this, nullptr);
}

bool FakeHomeAssistant::useSamples()
{
    const QJsonDocument states = QJsonDocument::fromJson(TestData::readSample(u"states-real.json"_s));
    const QJsonDocument areas = QJsonDocument::fromJson(TestData::readSample(u"areas-real.json"_s));
    const QJsonDocument config = QJsonDocument::fromJson(TestData::readSample(u"config.json"_s));
    // All three are checked before any is assigned, so a missing or broken sample leaves the
    // current home whole.
    if (!states.isArray() || !areas.isArray() || !config.isObject())
        return false;
    m_states = objectsOf(states.array());
    m_areas = areas.array();
    m_config = config.object();
    return true;
}

bool FakeHomeAssistant::listen()
{
    // Port 0 lets the system pick a free port, so tests running side by side don't collide. port()
    // gives the chosen one afterwards.
    return m_tcp->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHomeAssistant::port() const
{
    return m_tcp->serverPort();
}

QString FakeHomeAssistant::baseURL() const
{
    return u"http://127.0.0.1:%1"_s.arg(port());
}

quint16 FakeHomeAssistant::closedPort()
{
    // The probe takes a free port and gives it up on return. Connections to it are then refused
    // for as long as nobody else takes the port.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString FakeHomeAssistant::areasTemplate()
{
    // normalAnswer() compares the client's template with this text exactly, so a change in spacing
    // alone is enough for a 400.
    return uR"({% set ns = namespace(areas=[]) %}{% for a in areas() %}{% set ns.areas = ns.areas + [{"id": a, "name": area_name(a), "entities": area_entities(a)}] %}{% endfor %}{{ ns.areas | tojson }})"_s;
}

std::optional<QJsonObject> FakeHomeAssistant::state(const QString &entityId) const
{
    for (const QJsonObject &state : m_states) {
        if (state.value("entity_id"_L1).toString() == entityId)
            return state;
    }
    return std::nullopt;
}

// --- HTTP ---

void FakeHomeAssistant::acceptHttp()
{
    // One newConnection signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        m_http.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHttp(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            const auto it = m_http.find(socket);
            if (it == m_http.end())
                return;
            // A client that leaves before its answer, as with a stalled or held one, gives its
            // place in the in-flight count back here.
            if (it->busy)
                --m_inFlight;
            m_http.erase(it);
            // Its held answers go too, so heldCount() counts the ones that can still be delivered.
            m_held.removeIf([socket](const Held &held) { return held.socket == socket; });
            socket->deleteLater();
        });
    }
}

void FakeHomeAssistant::readHttp(QTcpSocket *socket)
{
    // Requests sent back to back are taken one by one. A held or stalled request leaves the
    // connection busy, which ends the loop, and a connection closed while answering is no longer
    // in m_http.
    while (m_http.contains(socket) && !m_http[socket].busy && socket->bytesAvailable() > 0) {
        // Peek first: an upgrade request must reach the WebSocket server whole.
        const QByteArray buffered = socket->peek(socket->bytesAvailable());
        const qsizetype headEnd = buffered.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // An unfinished head stays in the socket's buffer and is looked at again when more
            // bytes arrive. Above 64 KiB without a blank line the connection is dropped instead of
            // growing further.
            if (buffered.size() > maxHeadSize)
                socket->abort();
            return;
        }
        const QList<QByteArray> lines = buffered.left(headEnd).split('\n');
        // value() gives empty parts for a short request line, where indexing would run out of
        // range.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        // The query is cut off, so "/api/states?x=1" is recorded and matched as "/api/states".
        request.path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }

        const QByteArray route = request.method + ' ' + request.path;
        // An answer set for this route takes precedence over the upgrade, so a test can refuse the
        // WebSocket with a plain HTTP reply.
        if (request.path == "/api/websocket" && request.header("Upgrade").toLower() == "websocket" &&
            !m_answers.contains(route)) {
            // Both handlers must be off before the handover. Otherwise readHttp() would compete
            // for the WebSocket's bytes, and the disconnect handler would look after a socket that
            // is no longer this server's.
            QObject::disconnect(socket, nullptr, this, nullptr);
            m_http.remove(socket);
            m_ws->handleConnection(socket);
            return;
        }

        const qsizetype contentLength = request.header("Content-Length").toLongLong();
        // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a body of 20 needs 124
        // bytes. A missing Content-Length reads as 0. Until everything is there nothing is
        // consumed, and the head is parsed afresh next time.
        const qsizetype total = headEnd + 4 + contentLength;
        if (socket->bytesAvailable() < total)
            return;
        socket->skip(headEnd + 4);
        request.body = socket->read(contentLength);

        m_requests.append(request);
        // Stays set until finishRequest() or the disconnect, and each of these lowers m_inFlight
        // just once. m_maxInFlight keeps the peak across all connections, which shows how many
        // requests a client runs in parallel.
        m_http[socket].busy = true;
        ++m_inFlight;
        m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
        // Emitted before the answer is looked up, so a directly connected slot can still call
        // setAnswer() for this very request.
        Q_EMIT requestReceived(request);
        dispatch(socket, request);
    }
}

void FakeHomeAssistant::dispatch(QTcpSocket *socket, const Request &request)
{
    // A route without an answer of its own gets a default-constructed Answer.
    const Answer answer = m_answers.value(request.method + ' ' + request.path);
    if (answer.held) {
        // The answer is fixed now, so a later setAnswer() does not affect it. A Normal answer's
        // body is built on release, though, and shows the home as it is then.
        m_held.append({socket, request, answer});
        return;
    }
    this->answer(socket, request, answer);
}

void FakeHomeAssistant::answer(QTcpSocket *socket, const Request &request, const Answer &answer)
{
    switch (answer.kind) {
    case Answer::Kind::Stall:
        // The connection stays busy and counted as in flight until it closes, and further requests
        // on it are not read.
        return;
    case Answer::Kind::CloseWithoutAnswer:
        // Comes before the disconnect, so the disconnected handler finds the connection idle and
        // does not lower m_inFlight again.
        finishRequest(socket);
        socket->disconnectFromHost();
        return;
    case Answer::Kind::CutShort: {
        // The head is written by hand because respond() states the body's real length.
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(answer.claimedLength) + "\r\n\r\n" + answer.body);
        socket->flush();
        finishRequest(socket);
        socket->disconnectFromHost();
        return;
    }
    case Answer::Kind::Scripted: {
        Headers headers = answer.headers;
        QByteArray contentType;
        // Taken out of the list because respond() writes the content type itself, and the header
        // would otherwise appear twice. If several were added, the last one counts.
        headers.removeIf([&contentType](const auto &header) {
            if (header.first.compare("Content-Type", Qt::CaseInsensitive) != 0)
                return false;
            contentType = header.second;
            return true;
        });
        respond(socket, answer.status, answer.body, contentType, headers);
        return;
    }
    case Answer::Kind::Normal: {
        int status = 200;
        QByteArray body;
        QByteArray contentType;
        // Status and body come from the request here; of the set answer, the extra headers are
        // what is used.
        normalAnswer(request, status, body, contentType);
        Headers headers = answer.headers;
        // Compresses when the test asked for it and the client offered gzip. respond() then
        // measures the compressed body for Content-Length.
        if (m_compressesAnswers && request.header("Accept-Encoding").contains("gzip")) {
            body = gzip(body);
            headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
        }
        respond(socket, status, body, contentType, headers);
        return;
    }
    }
}

QByteArray FakeHomeAssistant::gzip(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own:
    // 15 + 16 = 31.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() gives the largest size the output can reach, so one deflate() call with
    // Z_FINISH is enough and no loop is needed.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // total_out is read before deflateEnd() releases the stream. The buffer was sized for the
    // worst case and is cut to what was written.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

int FakeHomeAssistant::heldCount() const
{
    return int(m_held.size());
}

void FakeHomeAssistant::releaseHeld()
{
    // The list is emptied first, because answering can close a connection, and its disconnected
    // handler removes entries from m_held.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held) {
        // An earlier answer in this loop may have led to this socket's closing.
        if (!h.socket || !m_http.contains(h.socket))
            continue;
        Answer answer = h.answer;
        answer.held = false;
        this->answer(h.socket, h.request, answer);
    }
}

void FakeHomeAssistant::setAnswer(const QByteArray &method, const QByteArray &path, Answer answer)
{
    // Replaces an earlier answer for the same route and stays in force for every later request to
    // it. The path must come without a query, as readHttp() cuts that off.
    m_answers.insert(method + ' ' + path, std::move(answer));
}

int FakeHomeAssistant::requestCount(const QByteArray &path) const
{
    // Counts requests of any method. WebSocket upgrades that were handed over are not among them,
    // as readHttp() returns before recording those.
    return int(
        std::count_if(m_requests.begin(), m_requests.end(), [&path](const Request &r) { return r.path == path; }));
}

void FakeHomeAssistant::respond(QTcpSocket *socket, int status, const QByteArray &body, const QByteArray &contentType,
                                const Headers &extra)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // An empty type means no header, as for redirects.
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &[name, value] : extra)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head + body);
    socket->flush();
    // Must come before the timer below fires, since readHttp() does nothing on a busy connection.
    finishRequest(socket);
    // The next request on this keep-alive connection may already be waiting.
    QTimer::singleShot(0, this, [this, socket = QPointer<QTcpSocket>(socket)] {
        // By the time this runs the socket may be deleted, closed or handed to the WebSocket
        // server.
        if (socket && m_http.contains(socket))
            readHttp(socket);
    });
}

void FakeHomeAssistant::finishRequest(QTcpSocket *socket)
{
    const auto it = m_http.find(socket);
    // Does nothing for a connection that is gone or already idle, so a request is not counted down
    // twice.
    if (it == m_http.end() || !it->busy)
        return;
    it->busy = false;
    --m_inFlight;
}

void FakeHomeAssistant::normalAnswer(const Request &request, int &status, QByteArray &body, QByteArray &contentType)
{
    contentType = "application/json";
    // Checked ahead of the path, so an unknown path with a wrong token gives 401 and not 404. The
    // status the caller passes in is 200, and the branches below change it just for errors.
    if (request.header("Authorization") != "Bearer " + m_token.toUtf8()) {
        status = 401;
        body = "401: Unauthorized";
        contentType = "text/plain; charset=utf-8";
        return;
    }
    const QByteArray &path = request.path;
    if (request.method == "GET" && path == "/api/states") {
        body = QJsonDocument(toArray(m_states)).toJson(QJsonDocument::Compact);
    } else if (request.method == "GET" && path == "/api/config") {
        body = QJsonDocument(m_config).toJson(QJsonDocument::Compact);
    } else if (request.method == "GET" && path == "/api/") {
        body = R"({"message":"API running."})";
    } else if (request.method == "POST" && path == "/api/template") {
        if (request.jsonObject().value("template"_L1).toString() != areasTemplate()) {
            status = 400;
            body = R"({"message":"Error rendering template: unexpected template"})";
            return;
        }
        body = QJsonDocument(m_areas).toJson(QJsonDocument::Compact);
        // The areas are JSON but go out as plain text, since a rendered template is text to the
        // client.
        contentType = "text/plain; charset=utf-8";
    } else if (request.method == "POST" && path.startsWith("/api/services/") && path.count('/') == 4) {
        // "/api/services/light/turn_on" has four slashes and splits into "", "api", "services",
        // "light" and "turn_on", so parts 3 and 4 are the domain and the service.
        const QList<QByteArray> parts = path.split('/');
        // A call without a body counts as one with an empty object. Arrays and broken JSON are
        // refused below.
        const QJsonDocument payload = QJsonDocument::fromJson(request.body.isEmpty() ? "{}" : request.body);
        if (!payload.isObject()) {
            status = 400;
            body = R"({"message":"Data should be valid JSON."})";
            return;
        }
        QList<QJsonObject> changed;
        if (m_serviceEffect)
            changed = m_serviceEffect(QString::fromUtf8(parts[3]), QString::fromUtf8(parts[4]), payload.object());
        // Runs before the HTTP reply is written, so events for the sockets are sent ahead of the
        // answer to the call that caused them.
        for (const QJsonObject &state : changed)
            changeState(state);
        body = QJsonDocument(toArray(changed)).toJson(QJsonDocument::Compact);
    } else {
        status = 404;
        body = "404: Not Found";
        contentType = "text/plain; charset=utf-8";
    }
}

QList<QJsonObject> FakeHomeAssistant::applyService(const QString &domain, const QString &service,
                                                   const QJsonObject &payload)
{
    static const QHash<QString, QString> fixedStates{
        {u"turn_on"_s, u"on"_s},      {u"turn_off"_s, u"off"_s},    {u"lock"_s, u"locked"_s},
        {u"unlock"_s, u"unlocked"_s}, {u"open_cover"_s, u"open"_s}, {u"close_cover"_s, u"closed"_s},
    };
    QStringList ids;
    // The target is one id or an array of ids. toArray() gives an empty array for a string, so a
    // single id is not added twice.
    const QJsonValue target = payload.value("entity_id"_L1);
    if (target.isString())
        ids.append(target.toString());
    for (const QJsonValue &id : target.toArray())
        ids.append(id.toString());

    QList<QJsonObject> changed;
    for (const QString &id : std::as_const(ids)) {
        std::optional<QJsonObject> current = state(id);
        // Unknown entities are passed over, and so are those of another domain: a call to
        // light/turn_on with "switch.fan" changes nothing.
        if (!current || !id.startsWith(domain + QLatin1Char('.')))
            continue;
        QString next;
        // Any state other than "on" toggles to "on", "unavailable" included.
        if (service == "toggle"_L1)
            next = current->value("state"_L1).toString() == "on"_L1 ? u"off"_s : u"on"_s;
        else
            next = fixedStates.value(service);
        // A service that is not in the table leaves the entity alone and out of the reply.
        if (next.isEmpty())
            continue;
        QJsonObject updated = *current;
        updated.insert("state"_L1, next);
        // What is sent along with turn_on becomes attributes: a payload with "brightness": 120
        // leaves the entity with brightness 120. The other attributes are kept.
        if (service == "turn_on"_L1) {
            QJsonObject attributes = updated.value("attributes"_L1).toObject();
            for (auto it = payload.begin(); it != payload.end(); ++it) {
                if (it.key() != "entity_id"_L1)
                    attributes.insert(it.key(), it.value());
            }
            updated.insert("attributes"_L1, attributes);
        }
        // One stamp for both fields, so they are equal as after a real change of state.
        const QString stamp = now();
        updated.insert("last_changed"_L1, stamp);
        updated.insert("last_updated"_L1, stamp);
        changed.append(updated);
    }
    return changed;
}

void FakeHomeAssistant::storeState(const QJsonObject &state)
{
    const QString id = state.value("entity_id"_L1).toString();
    // Replaces in place, so the entity keeps its position in /api/states. A new one goes to the
    // end.
    for (QJsonObject &existing : m_states) {
        if (existing.value("entity_id"_L1).toString() == id) {
            existing = state;
            return;
        }
    }
    m_states.append(state);
}

void FakeHomeAssistant::changeState(const QJsonObject &newState)
{
    const QString id = newState.value("entity_id"_L1).toString();
    // Copied before the store overwrites it, as the event carries both the old and the new state.
    const std::optional<QJsonObject> old = state(id);
    storeState(newState);
    for (int i = 0; i < int(m_sockets.size()); ++i) {
        // Every subscriber gets the event under the id of its own subscription. Connections that
        // are closed or not subscribed are left out.
        if (m_sockets[i].subscriptionId && !m_sockets[i].closed)
            sendJSON(i, eventMessage(*m_sockets[i].subscriptionId, id, old, newState));
    }
}

void FakeHomeAssistant::removeEntity(const QString &entityId)
{
    // Read before the removal, for the event's old_state. An unknown id still produces an event,
    // with both states null.
    const std::optional<QJsonObject> old = state(entityId);
    m_states.removeIf([&entityId](const QJsonObject &s) { return s.value("entity_id"_L1).toString() == entityId; });
    for (int i = 0; i < int(m_sockets.size()); ++i) {
        if (m_sockets[i].subscriptionId && !m_sockets[i].closed)
            sendJSON(i, eventMessage(*m_sockets[i].subscriptionId, entityId, old, std::nullopt));
    }
}

// --- WebSocket ---

void FakeHomeAssistant::acceptSocket()
{
    while (QWebSocket *socket = m_ws->nextPendingConnection()) {
        socket->setParent(this);
        // The handlers capture the index and not a reference, because m_sockets can move its
        // entries as it grows. Closed connections keep their entry, so an index does not come to
        // mean another client.
        const int index = int(m_sockets.size());
        SocketConnection connection;
        connection.socket = socket;
        m_sockets.push_back(std::move(connection));
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, index](const QString &text) { handleSocketMessage(index, text.toUtf8()); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, index](const QByteArray &bytes) { handleSocketMessage(index, bytes); });
        // Emitted while the close frame is answered: if the client closed
        // first, closeCode() is the code it sent.
        connect(socket, &QWebSocket::aboutToClose, this, [this, index] {
            SocketConnection &connection = m_sockets[index];
            // Keeps the first code and skips closes that this server began, where the code would
            // not be the client's own decision.
            if (!connection.closedByServer && connection.socket && !connection.clientCloseCode)
                connection.clientCloseCode = connection.socket->closeCode();
        });
        connect(socket, &QWebSocket::disconnected, this, [this, index] {
            SocketConnection &connection = m_sockets[index];
            // Makes sure socketClosed() is emitted once per connection.
            if (connection.closed)
                return;
            connection.closed = true;
            // Deleted later because this runs inside a signal of that same socket.
            if (connection.socket)
                connection.socket->deleteLater();
            Q_EMIT socketClosed(index);
        });
        // The greeting a client waits for before it sends its token. Without it, a test can see
        // how the client copes with silence.
        if (m_sendsAuthRequired) {
            sendJSON(index, {{u"type"_s, u"auth_required"_s}, {u"ha_version"_s, m_config.value("version"_L1)}});
        }
    }
}

void FakeHomeAssistant::handleSocketMessage(int index, const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Text that is not a JSON object is recorded under "raw". It has no type, so it gets no reply.
    const QJsonObject message =
        document.isObject() ? document.object() : QJsonObject{{u"raw"_s, QString::fromUtf8(bytes)}};
    m_socketMessages.append(message);
    Q_EMIT socketMessageReceived(message);

    SocketConnection &connection = m_sockets[index];
    const QString type = message.value("type"_L1).toString();
    const QJsonValue id = message.value("id"_L1);
    // Until a connection has authenticated, this is the one type that is answered. Anything else
    // is recorded and otherwise ignored.
    if (type == "auth"_L1) {
        if (message.value("access_token"_L1).toString() == m_token) {
            connection.authenticated = true;
            sendJSON(index, {{u"type"_s, u"auth_ok"_s}, {u"ha_version"_s, m_config.value("version"_L1)}});
        } else {
            sendJSON(index, {{u"type"_s, u"auth_invalid"_s}, {u"message"_s, u"Invalid access token or password"_s}});
            if (m_closesAfterAuthInvalid)
                closeSocket(QWebSocketProtocol::CloseCodeNormal, index);
        }
    } else if (type == "subscribe_events"_L1 && connection.authenticated) {
        QJsonObject result{{u"type"_s, u"result"_s}, {u"id"_s, id}};
        switch (m_subscriptionAnswer) {
        case SubscriptionAnswer::Confirm:
            // The id is stored in this case alone, so the refused, wrong and missing confirmations
            // below all leave the connection without events from changeState().
            connection.subscriptionId = id.toInteger();
            result.insert(u"success"_s, true);
            result.insert(u"result"_s, QJsonValue::Null);
            break;
        case SubscriptionAnswer::Refuse:
            result.insert(u"success"_s, false);
            result.insert(u"error"_s, QJsonObject{{u"code"_s, u"unauthorized"_s}, {u"message"_s, u"Unauthorized"_s}});
            break;
        case SubscriptionAnswer::WrongId:
            // A subscription sent with id 1 is confirmed as 1001, which matches nothing the client
            // asked for.
            result.insert(u"id"_s, id.toInteger() + 1000);
            result.insert(u"success"_s, true);
            break;
        case SubscriptionAnswer::None:
            return;
        }
        sendJSON(index, result);
    } else if (type == "ping"_L1 && connection.authenticated && m_answersPings) {
        // With an offset of 0 the pong matches its ping; with an offset of 1, a ping with id 5
        // gets a pong with id 6.
        sendJSON(index, {{u"type"_s, u"pong"_s}, {u"id"_s, id.toInteger() + m_pongIdOffset}});
    }
}

void FakeHomeAssistant::sendJSON(int index, const QJsonObject &message)
{
    sendText(QJsonDocument(message).toJson(QJsonDocument::Compact), index);
}

int FakeHomeAssistant::resolve(int connection) const
{
    // An index in range is returned even if that connection has closed. A negative one picks the
    // newest open connection. With three connections of which the last is closed, -1 gives 1, 2
    // gives 2 and 3 gives -1.
    if (connection >= 0)
        return connection < int(m_sockets.size()) ? connection : -1;
    for (int i = int(m_sockets.size()) - 1; i >= 0; --i) {
        if (!m_sockets[i].closed && m_sockets[i].socket)
            return i;
    }
    return -1;
}

QJsonObject FakeHomeAssistant::eventMessage(qint64 id, const QString &entityId,
                                            const std::optional<QJsonObject> &oldState,
                                            const std::optional<QJsonObject> &newState) const
{
    // A missing side is sent as null: old_state for an entity that is new, new_state for one that
    // was removed.
    const QJsonObject data{
        {u"entity_id"_s, entityId},
        {u"old_state"_s, oldState ? QJsonValue(*oldState) : QJsonValue(QJsonValue::Null)},
        {u"new_state"_s, newState ? QJsonValue(*newState) : QJsonValue(QJsonValue::Null)},
    };
    return {
        {u"id"_s, id},
        {u"type"_s, u"event"_s},
        {u"event"_s, QJsonObject{{u"event_type"_s, u"state_changed"_s},
                                 {u"data"_s, data},
                                 {u"origin"_s, u"LOCAL"_s},
                                 {u"time_fired"_s, now()}}},
    };
}

void FakeHomeAssistant::pushEvent(const QString &entityId, const std::optional<QJsonObject> &newState, int connection)
{
    // Unlike changeState(), this stores nothing, so old_state is what the server still holds and
    // later reads return that too. A connection named by index gets the event even without a
    // subscription, under id 1.
    if (connection >= 0) {
        const qint64 id = connection < int(m_sockets.size()) ? m_sockets[connection].subscriptionId.value_or(1) : 1;
        sendJSON(connection, eventMessage(id, entityId, state(entityId), newState));
        return;
    }
    for (int i = 0; i < int(m_sockets.size()); ++i) {
        if (m_sockets[i].subscriptionId && !m_sockets[i].closed)
            sendJSON(i, eventMessage(*m_sockets[i].subscriptionId, entityId, state(entityId), newState));
    }
}

void FakeHomeAssistant::sendText(const QByteArray &text, int connection)
{
    const int index = resolve(connection);
    // Having no such connection, or one whose socket is gone, is not an error: the text is
    // dropped.
    if (index < 0 || !m_sockets[index].socket)
        return;
    m_sockets[index].socket->sendTextMessage(QString::fromUtf8(text));
    // Writes out what it can now and does not wait for the event loop's next turn.
    m_sockets[index].socket->flush();
}

void FakeHomeAssistant::sendBinary(const QByteArray &bytes, int connection)
{
    const int index = resolve(connection);
    if (index < 0 || !m_sockets[index].socket)
        return;
    m_sockets[index].socket->sendBinaryMessage(bytes);
    m_sockets[index].socket->flush();
}

void FakeHomeAssistant::closeSocket(QWebSocketProtocol::CloseCode code, int connection)
{
    const int index = resolve(connection);
    if (index < 0 || !m_sockets[index].socket || m_sockets[index].closed)
        return;
    // Set before the close, so the aboutToClose handler does not record this code as the client's.
    m_sockets[index].closedByServer = true;
    m_sockets[index].socket->close(code);
}

void FakeHomeAssistant::abortSocket(int connection)
{
    const int index = resolve(connection);
    if (index < 0 || !m_sockets[index].socket || m_sockets[index].closed)
        return;
    // abort() drops the connection without a close frame, so the client sees it as lost and gets
    // no close code from the server.
    m_sockets[index].closedByServer = true;
    m_sockets[index].socket->abort();
}

int FakeHomeAssistant::openSocketCount() const
{
    return int(std::count_if(m_sockets.begin(), m_sockets.end(), [](const SocketConnection &c) { return !c.closed; }));
}

bool FakeHomeAssistant::isSubscribed(int connection) const
{
    // A negative index asks about the newest open connection, and the answer is false if none is
    // open.
    const int index = resolve(connection);
    return index >= 0 && m_sockets[index].subscriptionId.has_value() && !m_sockets[index].closed;
}

QList<QJsonObject> FakeHomeAssistant::socketMessages(const QString &type) const
{
    QList<QJsonObject> matching;
    // Searches the messages of all connections, in the order they arrived.
    for (const QJsonObject &message : m_socketMessages) {
        if (message.value("type"_L1).toString() == type)
            matching.append(message);
    }
    return matching;
}

std::optional<int> FakeHomeAssistant::clientCloseCode(int connection) const
{
    // A negative index is not resolved here, since that would pick a connection that is still
    // open. The result is also empty if the client has not closed or the server closed first.
    if (connection < 0 || connection >= int(m_sockets.size()))
        return std::nullopt;
    return m_sockets[connection].clientCloseCode;
}

bool FakeHomeAssistant::isSocketClosed(int connection) const
{
    // An index no client has reached yet gives false, so waiting for this to turn true also waits
    // for the connection to have existed.
    return connection >= 0 && connection < int(m_sockets.size()) && m_sockets[connection].closed;
}
