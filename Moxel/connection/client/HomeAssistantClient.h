// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HAContentDecoder.h"
#include "connection/client/HomeAssistantAPI.h"
#include "connection/client/HomeAssistantClientTimings.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <memory>

class HAEventStream;
class HARestTransport;

// The system's one wire to the Home Assistant server: REST requests (states,
// areas, service calls, configuration) and the live event socket. Built once
// by the application and owned by the store. Main thread only.
//
// REST requests carry "Authorization: Bearer <trimmed token>" and
// "Content-Type: application/json", follow no redirect (a 3xx is an `http`
// error, so the token never reaches another host), send no cookies and use no
// cache. At most HARestTransport::maxConcurrentRequests are on the wire at
// once. A request gives up after the timings' requestIdleTimeout without data
// or requestTotalTimeout in all; a transport failure is `connection`, or
// `uncertain` for a service call, which may have run.
class HomeAssistantClient final : public HomeAssistantAPI
{
    Q_OBJECT

public:
    explicit HomeAssistantClient(QObject *parent = nullptr);
    explicit HomeAssistantClient(const HomeAssistantClientTimings &timings, QObject *parent = nullptr);
    ~HomeAssistantClient() override;

    HARequestHandle fetchAreas(const QString &baseURL, const QString &token, QObject *context,
                               ListCallback done) override;
    HARequestHandle fetchStates(const QString &baseURL, const QString &token, QObject *context,
                                StatesCallback done) override;
    HARequestHandle callService(const QString &baseURL, const QString &token, const QString &domain,
                                const QString &service, const QJsonObject &payload, QObject *context,
                                DoneCallback done) override;
    HARequestHandle testConnection(const QString &baseURL, const QString &token, QObject *context,
                                   TestCallback done) override;
    void connectWebSocket(const QString &baseURL, const QString &token) override;
    void disconnectWebSocket() override;
    // Requests in flight are aborted and answered `cancelled`; requests not
    // yet sent are never sent. The socket closes.
    void resetSession() override;
    HARequestHandle fetchTemperatureUnit(const QString &baseURL, const QString &token, QObject *context,
                                         TextCallback done) override;

    // The template that fetchAreas() has the server render: one line that
    // lists every area as {"id", "name", "entities"}.
    [[nodiscard]] static QString areasTemplate();

    // Grows by one with every resetSession(); results of requests started
    // under an older value are `cancelled`.
    [[nodiscard]] qint64 sessionGeneration() const { return m_sessionGeneration; }
    // Grows by one with every socket close; identifies the current socket.
    [[nodiscard]] qint64 socketGeneration() const;
    // The last WebSocket message id used; never reset.
    [[nodiscard]] qint64 lastMessageId() const;
    // Requests on the wire, and requests waiting for a place there.
    [[nodiscard]] int requestsInFlight() const;
    [[nodiscard]] int requestsWaiting() const;

private:
    struct Operation;
    using BodyCallback = std::function<void(HAResult<HAContentDecoder::Body>)>;

    [[nodiscard]] std::shared_ptr<Operation> newOperation() const;
    [[nodiscard]] HARequestHandle handleFor(const std::shared_ptr<Operation> &operation);
    // Wraps `done` so that it runs once, from the event loop, and receives
    // `whenCancelled` in place of a result that a cancel or reset overtook.
    template <typename R>
    [[nodiscard]] std::function<void(R)> finisher(std::shared_ptr<Operation> operation, QObject *context,
                                                  std::function<void(R)> done, R whenCancelled);

    [[nodiscard]] HAResult<QNetworkRequest> buildRequest(const QString &baseURL, const QString &path,
                                                         const QString &token) const;
    // Sends the request and hands its 2xx body, as sent, or the error, to `next`.
    void perform(const std::shared_ptr<Operation> &operation, const QNetworkRequest &request, const QByteArray &method,
                 const QByteArray &body, bool command, BodyCallback next);
    // A list the server answers, read by `decode` (on the home's worker).
    template <typename List>
    HARequestHandle fetchList(const QString &path, const QByteArray &method, const QByteArray &body,
                              const QString &baseURL, const QString &token, QObject *context,
                              HAResult<List> (*decode)(const HAContentDecoder::Body &),
                              std::function<void(HAResult<List>)> done);

    HARestTransport *m_transport;
    HAEventStream *m_stream;
    qint64 m_sessionGeneration = 0;
};
