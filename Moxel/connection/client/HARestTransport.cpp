// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HARestTransport.h"

#include "connection/ConnectionLogging.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>

#include <cstring>

namespace {

// Cookies are neither stored nor sent: the token is the only credential.
class NoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// A request body that can be read once only. Qt rewinds the body before it
// sends a request again; this one refuses, so Qt gives up with
// ContentReSendError instead of repeating a command the server may already
// have carried out.
class OneShotBody final : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_position + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_data.size() - m_position);
        std::memcpy(data, m_data.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_position = 0;
};

// Errors that mean the exchange broke off: whatever status line may have come,
// the response is not whole. HTTP statuses map to the other codes (201-206,
// 299, 302, 401-499), which still count as a response. ContentReSendError
// with a status is the one exception: a 307 or 308 answer to a send-once
// command, which Qt would follow with the same body if it could; the answer
// itself is complete.
bool isTransportFailure(QNetworkReply::NetworkError error, const QVariant &status)
{
    if (error == QNetworkReply::ContentReSendError)
        return !status.isValid();
    const int code = int(error);
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

} // namespace

HARestTransport::HARestTransport(const HomeAssistantClientTimings &timings, QObject *parent)
    : QObject(parent), m_timings(timings), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setCookieJar(new NoCookieJar(m_manager));
    m_manager->setCache(nullptr);
    m_manager->setStrictTransportSecurityEnabled(false);
}

HARestTransport::~HARestTransport()
{
    // Tearing down reports nothing: the owner is going away too.
    for (const Active &active : std::as_const(m_active))
        QObject::disconnect(active.reply, nullptr, this, nullptr);
    m_active.clear();
    m_waiting.clear();
}

quint64 HARestTransport::send(QNetworkRequest request, QByteArray method, QByteArray body, Resend resend,
                              Completion done)
{
    const quint64 id = m_nextId++;
    m_waiting.push_back({id, std::move(request), std::move(method), std::move(body), resend, std::move(done)});
    // Started from the event loop so that `done` can never run inside send().
    QMetaObject::invokeMethod(this, &HARestTransport::startWaiting, Qt::QueuedConnection);
    return id;
}

void HARestTransport::startWaiting()
{
    while (!m_waiting.empty() && m_active.size() < maxConcurrentRequests) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(std::move(next));
    }
}

void HARestTransport::start(Waiting waiting)
{
    QNetworkRequest &request = waiting.request;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(int(m_timings.requestIdleTimeout.count()));
    // Asked for here, not by Qt: Qt then leaves the body compressed instead of
    // inflating it on this thread as it arrives.
    request.setRawHeader("Accept-Encoding", "gzip");

    QNetworkReply *reply = nullptr;
    if (waiting.method == "GET") {
        reply = m_manager->get(request);
    } else if (waiting.resend == Resend::Never) {
        request.setHeader(QNetworkRequest::ContentLengthHeader, waiting.body.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *body = new OneShotBody(std::move(waiting.body));
        reply = m_manager->sendCustomRequest(request, waiting.method, body);
        body->setParent(reply);
    } else {
        reply = m_manager->sendCustomRequest(request, waiting.method, waiting.body);
    }
    const quint64 id = waiting.id;
    m_active.insert(id, Active{reply, std::move(waiting.done)});

    connect(reply, &QNetworkReply::finished, this, [this, id] { finish(id); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, id](qint64 received, qint64 total) {
        const auto it = m_active.find(id);
        if (it == m_active.end() || it->aborted)
            return;
        if (received > maxResponseSize || total > maxResponseSize) {
            it->tooLarge = true;
            it->aborted = true;
            it->reply->abort();
        }
    });
    auto *totalLimit = new QTimer(reply);
    totalLimit->setSingleShot(true);
    connect(totalLimit, &QTimer::timeout, this, [this, id] {
        const auto it = m_active.find(id);
        if (it == m_active.end() || it->aborted)
            return;
        qCDebug(lcConnection) << "request" << id << "took too long; aborting";
        it->aborted = true;
        it->reply->abort();
    });
    totalLimit->start(m_timings.requestTotalTimeout);
}

void HARestTransport::abort(quint64 id)
{
    const auto waiting =
        std::find_if(m_waiting.begin(), m_waiting.end(), [id](const Waiting &w) { return w.id == id; });
    if (waiting != m_waiting.end()) {
        Completion done = std::move(waiting->done);
        m_waiting.erase(waiting);
        done(Outcome{});
        return;
    }
    const auto active = m_active.find(id);
    if (active == m_active.end() || active->aborted)
        return;
    active->aborted = true;
    // QNetworkReply::abort() emits finished() at once, which lands in finish().
    QNetworkReply *reply = active->reply;
    reply->abort();
    if (m_active.contains(id))
        finish(id);
}

void HARestTransport::abortAll()
{
    std::deque<Waiting> waiting = std::exchange(m_waiting, {});
    for (Waiting &w : waiting)
        w.done(Outcome{});
    const QList<quint64> active = m_active.keys();
    for (const quint64 id : active)
        abort(id);
}

void HARestTransport::finish(quint64 id)
{
    if (!m_active.contains(id))
        return;
    Active active = m_active.take(id);
    QNetworkReply *reply = active.reply;
    QObject::disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();

    Outcome outcome;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (active.tooLarge) {
        outcome.kind = Outcome::Kind::TooLarge;
    } else if (!active.aborted && status.isValid() && !isTransportFailure(reply->error(), status)) {
        outcome.kind = Outcome::Kind::Response;
        outcome.status = status.toInt();
        outcome.body.bytes = reply->readAll();
        outcome.body.encoding = HAContentDecoder::encodingOf(reply->rawHeader("Content-Encoding"));
    }
    qCDebug(lcConnection) << "request" << id << "ended:" << int(outcome.kind) << outcome.status;

    active.done(std::move(outcome));
    startWaiting();
}
