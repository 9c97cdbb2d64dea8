// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/ConnectionTestResult.h"
#include "connection/client/HARequestHandle.h"
#include "connection/client/HAResult.h"
#include "reading/HAStateList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class HomeAssistantClientDelegate;

// Everything the store asks of the Home Assistant server. HomeAssistantClient
// is the real implementation; tests give the store a fake.
//
// Every operation takes the server address as typed or stored (`baseURL`) and
// the long-lived access token; nothing is kept between calls. Asynchronous
// operations deliver their result to `done` on the main thread, exactly once
// and never before the call returns, unless `context` (when not null) has
// been destroyed by then, in which case nothing is called. Results of a
// request that a session reset or cancel() overtook come back as `cancelled`.
// All members are for the main thread only.
class HomeAssistantAPI : public QObject
{
    Q_OBJECT

public:
    using ListCallback = std::function<void(HAResult<QJsonArray>)>;
    using StatesCallback = std::function<void(HAResult<HAStateList>)>;
    using DoneCallback = std::function<void(HAResult<void>)>;
    using TextCallback = std::function<void(HAResult<QString>)>;
    using TestCallback = std::function<void(ConnectionTestResult)>;

    explicit HomeAssistantAPI(QObject *parent = nullptr) : QObject(parent) { }

    // Held weakly; null when none is set or it was destroyed.
    [[nodiscard]] HomeAssistantClientDelegate *delegate() const;
    void setDelegate(HomeAssistantClientDelegate *delegate);

    // The areas as "id", "name" and "entities" objects, from a template the
    // server renders. Lists come as the server sent them: an element that is
    // not an object is left for the mapper to skip.
    virtual HARequestHandle fetchAreas(const QString &baseURL, const QString &token, QObject *context,
                                       ListCallback done) = 0;
    // Every entity state object.
    virtual HARequestHandle fetchStates(const QString &baseURL, const QString &token, QObject *context,
                                        StatesCallback done) = 0;
    // One service call; success means the server accepted it (a 2xx answer).
    virtual HARequestHandle callService(const QString &baseURL, const QString &token, const QString &domain,
                                        const QString &service, const QJsonObject &payload, QObject *context,
                                        DoneCallback done) = 0;
    // Never fails: every failure is one of the result's cases.
    virtual HARequestHandle testConnection(const QString &baseURL, const QString &token, QObject *context,
                                           TestCallback done) = 0;
    // Opens the live event socket, closing any current one first.
    virtual void connectWebSocket(const QString &baseURL, const QString &token) = 0;
    // Closes the socket, if any; no delegate call follows. Safe at any time.
    virtual void disconnectWebSocket() = 0;
    // Makes every request in flight come back `cancelled` and closes the
    // socket. By default: disconnectWebSocket().
    virtual void resetSession();
    // "°C", "°F" or "K". By default "°C" without any request.
    virtual HARequestHandle fetchTemperatureUnit(const QString &baseURL, const QString &token, QObject *context,
                                                 TextCallback done);

protected:
    // Calls done(value) on a later turn of the event loop, unless `context`
    // (when given) or this object is gone by then.
    template <typename R> void deliverLater(QObject *context, std::function<void(R)> done, R value)
    {
        const bool guarded = context != nullptr;
        QMetaObject::invokeMethod(
            this,
            [guard = QPointer<QObject>(context), guarded, done = std::move(done), value = std::move(value)]() mutable {
                if (guarded && !guard)
                    return;
                if (done)
                    done(std::move(value));
            },
            Qt::QueuedConnection);
    }

private:
    std::weak_ptr<HomeAssistantClientDelegate *> m_delegate;
};
