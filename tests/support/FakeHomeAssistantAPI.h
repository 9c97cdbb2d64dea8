// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HomeAssistantAPI.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>

#include <deque>
#include <memory>

// A HomeAssistantAPI whose answers the test gives: every request waits until
// the test answers, fails or cancels it, oldest first per kind of request.
// What the store asked, the socket calls and the session resets are recorded.
// A request cancelled through its handle is answered `cancelled` at once.
// Each request is announced as it arrives, so a scripted server can answer
// it on its own clock.
class FakeHomeAssistantAPI final : public HomeAssistantAPI
{
    Q_OBJECT

public:
    enum class Operation { Areas, States, Service, ConnectionTest, TemperatureUnit };

    struct Call {
        Operation operation;
        QString baseURL;
        QString token;
        QString domain; // service calls
        QString service;
        QJsonObject payload;
    };

    explicit FakeHomeAssistantAPI(QObject *parent = nullptr);
    ~FakeHomeAssistantAPI() override;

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
    // Every waiting request is answered `cancelled`, and the socket closes.
    void resetSession() override;
    HARequestHandle fetchTemperatureUnit(const QString &baseURL, const QString &token, QObject *context,
                                         TextCallback done) override;

    // --- Answers. Each returns false when no request of that kind waits. ---
    bool answerStates(const HAStateList &states);
    bool answerAreas(const QJsonArray &areas);
    bool answerTemperatureUnit(const QString &unit = QStringLiteral("°C"));
    bool answerService();
    bool answerConnectionTest(const ConnectionTestResult &result);
    bool fail(Operation operation, const HAClientError &error);
    // Answers the three requests of one sync: unit, areas and states.
    bool answerSync(const HAStateList &states, const QJsonArray &areas = {},
                    const QString &unit = QStringLiteral("°C"));

    // --- Records ---
    [[nodiscard]] int waiting(Operation operation) const;
    [[nodiscard]] int waitingTotal() const;
    [[nodiscard]] int callCount(Operation operation) const;
    [[nodiscard]] QList<Call> calls() const { return m_calls; }
    [[nodiscard]] Call lastCall(Operation operation) const;
    [[nodiscard]] int socketConnects() const { return m_socketConnects; }
    [[nodiscard]] int socketDisconnects() const { return m_socketDisconnects; }
    [[nodiscard]] int sessionResets() const { return m_sessionResets; }
    [[nodiscard]] bool isSocketOpen() const { return m_socketOpen; }
    [[nodiscard]] QString socketToken() const { return m_socketToken; }

Q_SIGNALS:
    // A request arrived and waits for its answer (recorded in calls()).
    void requested(const FakeHomeAssistantAPI::Call &call);

private:
    struct Pending;
    HARequestHandle enqueue(Call call, QObject *context, std::function<void(const HAClientError *)> fail,
                            std::function<void(const QJsonArray &, const QString &)> succeed,
                            std::function<void(const HAStateList &)> succeedWithStates = {});
    std::shared_ptr<Pending> takeOldest(Operation operation);
    void cancelPending(const std::shared_ptr<Pending> &pending);

    std::deque<std::shared_ptr<Pending>> m_pending;
    QList<Call> m_calls;
    int m_socketConnects = 0;
    int m_socketDisconnects = 0;
    int m_sessionResets = 0;
    bool m_socketOpen = false;
    QString m_socketToken;
};
