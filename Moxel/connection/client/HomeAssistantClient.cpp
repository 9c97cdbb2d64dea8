// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HomeAssistantClient.h"

#include "connection/ConnectionLogging.h"
#include "connection/client/HAEventStream.h"
#include "connection/client/HARestTransport.h"
#include "connection/client/HomeAssistantURL.h"
#include "model/HAJson.h"
#include "reading/HomeWorker.h"
#include "reading/SnapshotTrace.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// One REST operation as its caller sees it, from the call to the one delivery.
struct HomeAssistantClient::Operation {
    qint64 generation = 0; // sessionGeneration at the start
    quint64 transportId = 0; // while the request waits or is on the wire
    bool cancelled = false;
    bool finished = false; // the result was delivered
};

namespace {

using K = HAAPIError::Kind;

// Sent as the header value "Bearer <token>": a control character would end
// the header or start another, and nothing outside printable ASCII can be a
// Home Assistant token.
bool isSendableToken(const QString &token)
{
    return std::all_of(token.cbegin(), token.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

// Domain and service become path segments unescaped; Home Assistant's own
// names are slugs.
bool isServiceName(const QString &name)
{
    static const QRegularExpression slug(u"\\A[A-Za-z0-9_]+\\z"_s);
    return slug.match(name).hasMatch();
}

// Qt's JSON writer turns NaN and infinities into null without a word; a
// command must never go out with a value it did not ask for.
bool holdsOnlyFiniteNumbers(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return holdsOnlyFiniteNumbers(v); });
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue &v) { return holdsOnlyFiniteNumbers(v); });
    }
    default:
        return true;
    }
}

HAAPIError undecodableBody()
{
    qCDebug(lcConnection) << "response body malformed, in an unknown encoding or too large once inflated";
    return HAAPIError(K::InvalidResponse);
}

// The body with its Content-Encoding undone, held to the same size limit
// as the bytes on the wire. Touches nothing but its argument.
HAResult<QByteArray> inflated(const HAContentDecoder::Body &body)
{
    std::optional<QByteArray> bytes =
        HAContentDecoder::decode(body.bytes, body.encoding, HARestTransport::maxResponseSize);
    if (!bytes)
        return undecodableBody();
    return std::move(*bytes);
}

// Turns the body into R with `decode` and hands it to `finish` on `owner`'s
// thread. Inflating and decoding run on the home's worker (HomeWorker) for a
// body that is large (`large`) or compressed, otherwise at once.
template <typename R, typename Decode>
void decodeBody(QObject *owner, HAContentDecoder::Body body, bool large, Decode decode, std::function<void(R)> finish)
{
    const bool compressed = body.encoding != HAContentDecoder::Encoding::Identity;
    auto work = [body = std::move(body), decode = std::move(decode)] { return R(decode(body)); };
    if (!large && !compressed)
        return finish(work());
    auto *watcher = new QFutureWatcher<R>(owner);
    QObject::connect(watcher, &QFutureWatcher<R>::finished, owner, [watcher, finish = std::move(finish)] {
        finish(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(HomeWorker::pool(), std::move(work)));
}

// The body inflated and read as JSON. The decoders below run on a worker
// thread: they touch nothing but their argument.
HAResult<QJsonDocument> parsed(const HAContentDecoder::Body &body)
{
    const HAResult<QByteArray> bytes = inflated(body);
    if (!bytes)
        return bytes.error();
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes.value(), &error);
    if (error.error != QJsonParseError::NoError)
        return HAClientError::jsonReader(error.errorString());
    return document;
}

HAResult<QJsonArray> decodeList(const HAContentDecoder::Body &body)
{
    const HAResult<QJsonDocument> document = parsed(body);
    if (!document)
        return document.error();
    if (!document.value().isArray())
        return HAAPIError(K::InvalidResponse);
    return document.value().array();
}

// The states list, its elements kept as text and read when mapped. A
// compressed list is inflated into memory of its own, dropped whole with the
// list.
HAResult<HAStateList> decodeStates(const HAContentDecoder::Body &body)
{
    SnapshotTrace::note(SnapshotTrace::Event::Reading);
    QJsonParseError error;
    std::optional<HAStateList> states;
    if (body.encoding == HAContentDecoder::Encoding::Identity) {
        const HAResult<QByteArray> bytes = inflated(body);
        if (!bytes)
            return bytes.error();
        states = HAStateList::fromJson(bytes.value(), &error);
    } else {
        std::optional<MappedBuffer> text =
            HAContentDecoder::inflateLarge(body.bytes, body.encoding, HARestTransport::maxResponseSize);
        if (!text)
            return undecodableBody();
        states = HAStateList::fromJson(std::move(*text), &error);
    }
    if (error.error != QJsonParseError::NoError)
        return HAClientError::jsonReader(error.errorString());
    if (!states)
        return HAAPIError(K::InvalidResponse);
    return std::move(*states);
}

HAResult<QString> decodeTemperatureUnit(const HAContentDecoder::Body &body)
{
    const HAResult<QJsonDocument> document = parsed(body);
    if (!document)
        return document.error();
    const std::optional<QJsonObject> unitSystem = HAJson::object(document.value().object(), u"unit_system");
    const std::optional<QString> unit = unitSystem ? HAJson::text(*unitSystem, u"temperature") : std::nullopt;
    if (!unit || (*unit != u"°C" && *unit != u"°F" && *unit != u"K"))
        return HAAPIError(K::InvalidResponse);
    return *unit;
}

ConnectionTestResult testResultFor(const HAClientError &error)
{
    using R = ConnectionTestResult::Kind;
    if (error.is(K::InvalidURL))
        return ConnectionTestResult::of(R::InvalidURL);
    if (error.is(K::Unauthorized))
        return ConnectionTestResult::of(R::Unauthorized);
    if (error.is(K::Forbidden))
        return ConnectionTestResult::of(R::Forbidden);
    return ConnectionTestResult::of(R::Unreachable);
}

ConnectionTestResult decodeConnectionTest(const HAContentDecoder::Body &body)
{
    const HAResult<QByteArray> bytes = inflated(body);
    if (!bytes)
        return ConnectionTestResult::of(ConnectionTestResult::Kind::Unreachable);
    const std::optional<QString> version = HAJson::text(QJsonDocument::fromJson(bytes.value()).object(), u"version");
    if (!version)
        return ConnectionTestResult::of(ConnectionTestResult::Kind::Unreachable);
    return ConnectionTestResult::success(*version);
}

} // namespace

HomeAssistantClient::HomeAssistantClient(QObject *parent)
    : HomeAssistantClient(HomeAssistantClientTimings{}, parent) { }

HomeAssistantClient::HomeAssistantClient(const HomeAssistantClientTimings &timings, QObject *parent)
    : HomeAssistantAPI(parent), m_transport(new HARestTransport(timings, this)),
      m_stream(new HAEventStream(
          timings, [this] { return delegate(); }, this))
{ }

HomeAssistantClient::~HomeAssistantClient()
{
    // Torn down while this object is whole: the stream reaches the delegate
    // through it. Nothing is reported and no callback runs.
    delete m_stream;
    delete m_transport;
}

QString HomeAssistantClient::areasTemplate()
{
    return u"{% set ns = namespace(areas=[]) %}{% for a in areas() %}{% set ns.areas = ns.areas + "
           u"[{\"id\": a, \"name\": area_name(a), \"entities\": area_entities(a)}] %}{% endfor %}"
           u"{{ ns.areas | tojson }}"_s;
}

qint64 HomeAssistantClient::socketGeneration() const
{
    return m_stream->socketGeneration();
}

qint64 HomeAssistantClient::lastMessageId() const
{
    return m_stream->lastMessageId();
}

int HomeAssistantClient::requestsInFlight() const
{
    return m_transport->inFlightCount();
}

int HomeAssistantClient::requestsWaiting() const
{
    return m_transport->waitingCount();
}

std::shared_ptr<HomeAssistantClient::Operation> HomeAssistantClient::newOperation() const
{
    auto operation = std::make_shared<Operation>();
    operation->generation = m_sessionGeneration;
    return operation;
}

HARequestHandle HomeAssistantClient::handleFor(const std::shared_ptr<Operation> &operation)
{
    return HARequestHandle([client = QPointer<HomeAssistantClient>(this), weak = std::weak_ptr<Operation>(operation)] {
        const std::shared_ptr<Operation> operation = weak.lock();
        if (!client || !operation || operation->finished || operation->cancelled)
            return;
        operation->cancelled = true;
        if (const quint64 id = std::exchange(operation->transportId, 0))
            client->m_transport->abort(id);
    });
}

template <typename R>
std::function<void(R)> HomeAssistantClient::finisher(std::shared_ptr<Operation> operation, QObject *context,
                                                     std::function<void(R)> done, R whenCancelled)
{
    return [this, operation = std::move(operation), guard = QPointer<QObject>(context), guarded = context != nullptr,
            done = std::move(done), whenCancelled = std::move(whenCancelled)](R result) {
        QMetaObject::invokeMethod(
            this,
            [this, operation, guard, guarded, done, whenCancelled, result = std::move(result)]() mutable {
                if (operation->finished)
                    return;
                operation->finished = true;
                if (operation->cancelled || operation->generation != m_sessionGeneration)
                    result = whenCancelled;
                if ((guarded && !guard) || !done)
                    return;
                done(std::move(result));
            },
            Qt::QueuedConnection);
    };
}

HAResult<QNetworkRequest> HomeAssistantClient::buildRequest(const QString &baseURL, const QString &path,
                                                            const QString &token) const
{
    const std::optional<QString> base = HomeAssistantURL::normalized(baseURL);
    if (!base)
        return HAAPIError(K::InvalidURL);
    const QUrl url(*base + path, QUrl::StrictMode);
    if (!url.isValid())
        return HAAPIError(K::InvalidURL);
    const QString trimmedToken = token.trimmed();
    if (!isSendableToken(trimmedToken)) {
        qCWarning(lcConnection) << "the token holds characters that cannot be sent; request not sent";
        return HAAPIError(K::Unauthorized);
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + trimmedToken.toLatin1());
    request.setRawHeader("Content-Type", "application/json");
    return request;
}

void HomeAssistantClient::perform(const std::shared_ptr<Operation> &operation, const QNetworkRequest &request,
                                  const QByteArray &method, const QByteArray &body, bool command, BodyCallback next)
{
    const auto resend = command ? HARestTransport::Resend::Never : HARestTransport::Resend::Allowed;
    operation->transportId =
        m_transport->send(request, method, body, resend,
                          [this, operation, command, next = std::move(next)](HARestTransport::Outcome outcome) {
                              operation->transportId = 0;
                              if (operation->cancelled || operation->generation != m_sessionGeneration)
                                  return next(HAAPIError(K::Cancelled));
                              switch (outcome.kind) {
                              case HARestTransport::Outcome::Kind::NoResponse:
                                  return next(HAAPIError(command ? K::Uncertain : K::Connection));
                              case HARestTransport::Outcome::Kind::TooLarge:
                                  return next(HAAPIError(K::InvalidResponse));
                              case HARestTransport::Outcome::Kind::Response:
                                  break;
                              }
                              if (outcome.status >= 200 && outcome.status <= 299)
                                  return next(std::move(outcome.body));
                              if (outcome.status == 401)
                                  return next(HAAPIError(K::Unauthorized));
                              if (outcome.status == 403)
                                  return next(HAAPIError(K::Forbidden));
                              return next(HAAPIError::http(outcome.status));
                          });
}

template <typename List>
HARequestHandle HomeAssistantClient::fetchList(const QString &path, const QByteArray &method, const QByteArray &body,
                                               const QString &baseURL, const QString &token, QObject *context,
                                               HAResult<List> (*decode)(const HAContentDecoder::Body &),
                                               std::function<void(HAResult<List>)> done)
{
    using Result = HAResult<List>;
    const auto operation = newOperation();
    const auto finish = finisher<Result>(operation, context, std::move(done), Result(HAAPIError(K::Cancelled)));
    HAResult<QNetworkRequest> request = buildRequest(baseURL, path, token);
    if (!request) {
        finish(request.error());
        return handleFor(operation);
    }
    perform(operation, request.value(), method, body, false,
            [this, operation, decode, finish](HAResult<HAContentDecoder::Body> response) {
                if (!response || operation->cancelled)
                    return finish(response ? Result(HAAPIError(K::Cancelled)) : Result(response.error()));
                // Lists of states run to megabytes: inflated and read on a worker.
                decodeBody<Result>(this, std::move(response).value(), true, decode, finish);
            });
    return handleFor(operation);
}

HARequestHandle HomeAssistantClient::fetchStates(const QString &baseURL, const QString &token, QObject *context,
                                                 StatesCallback done)
{
    return fetchList(u"/api/states"_s, "GET", {}, baseURL, token, context, decodeStates, std::move(done));
}

HARequestHandle HomeAssistantClient::fetchAreas(const QString &baseURL, const QString &token, QObject *context,
                                                ListCallback done)
{
    const QByteArray body = QJsonDocument(QJsonObject{{u"template"_s, areasTemplate()}}).toJson(QJsonDocument::Compact);
    return fetchList(u"/api/template"_s, "POST", body, baseURL, token, context, decodeList, std::move(done));
}

HARequestHandle HomeAssistantClient::callService(const QString &baseURL, const QString &token, const QString &domain,
                                                 const QString &service, const QJsonObject &payload, QObject *context,
                                                 DoneCallback done)
{
    const auto operation = newOperation();
    const auto finish = finisher<HAResult<void>>(operation, context, std::move(done), HAAPIError(K::Cancelled));
    if (!isServiceName(domain) || !isServiceName(service)) {
        qCWarning(lcConnection) << "service call refused: domain or service is not a plain name";
        finish(HAAPIError(K::InvalidURL));
        return handleFor(operation);
    }
    HAResult<QNetworkRequest> request = buildRequest(baseURL, u"/api/services/%1/%2"_s.arg(domain, service), token);
    if (!request) {
        finish(request.error());
        return handleFor(operation);
    }
    if (!holdsOnlyFiniteNumbers(payload)) {
        qCWarning(lcConnection) << "service call refused: the payload holds a number JSON cannot represent";
        finish(HAClientError::jsonWriter(u"NaN or infinity in the payload"_s));
        return handleFor(operation);
    }
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    perform(operation, request.value(), "POST", body, true, [finish](HAResult<HAContentDecoder::Body> response) {
        finish(response ? HAResult<void>() : HAResult<void>(response.error()));
    });
    return handleFor(operation);
}

HARequestHandle HomeAssistantClient::fetchTemperatureUnit(const QString &baseURL, const QString &token,
                                                          QObject *context, TextCallback done)
{
    const auto operation = newOperation();
    const auto finish = finisher<HAResult<QString>>(operation, context, std::move(done), HAAPIError(K::Cancelled));
    HAResult<QNetworkRequest> request = buildRequest(baseURL, u"/api/config"_s, token);
    if (!request) {
        finish(request.error());
        return handleFor(operation);
    }
    perform(operation, request.value(), "GET", {}, false, [this, finish](HAResult<HAContentDecoder::Body> response) {
        if (!response)
            return finish(response.error());
        decodeBody<HAResult<QString>>(this, std::move(response).value(), false, decodeTemperatureUnit, finish);
    });
    return handleFor(operation);
}

HARequestHandle HomeAssistantClient::testConnection(const QString &baseURL, const QString &token, QObject *context,
                                                    TestCallback done)
{
    const auto unreachable = ConnectionTestResult::of(ConnectionTestResult::Kind::Unreachable);
    const auto operation = newOperation();
    const auto finish = finisher<ConnectionTestResult>(operation, context, std::move(done), unreachable);
    HAResult<QNetworkRequest> request = buildRequest(baseURL, u"/api/config"_s, token);
    if (!request) {
        finish(testResultFor(request.error()));
        return handleFor(operation);
    }
    perform(operation, request.value(), "GET", {}, false, [this, finish](HAResult<HAContentDecoder::Body> response) {
        if (!response)
            return finish(testResultFor(response.error()));
        decodeBody<ConnectionTestResult>(this, std::move(response).value(), false, decodeConnectionTest, finish);
    });
    return handleFor(operation);
}

void HomeAssistantClient::connectWebSocket(const QString &baseURL, const QString &token)
{
    m_stream->open(baseURL, token);
}

void HomeAssistantClient::disconnectWebSocket()
{
    m_stream->close();
}

void HomeAssistantClient::resetSession()
{
    ++m_sessionGeneration;
    m_transport->abortAll();
    m_stream->close();
}
