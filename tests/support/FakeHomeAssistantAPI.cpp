// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeHomeAssistantAPI.h"

#include <algorithm>

struct FakeHomeAssistantAPI::Pending {
    Operation operation;
    QPointer<QObject> context;
    bool guarded = false;
    std::function<void(const HAClientError *)> fail;
    std::function<void(const QJsonArray &, const QString &)> succeed;
    std::function<void(const HAStateList &)> succeedWithStates;

    [[nodiscard]] bool receiverGone() const { return guarded && !context; }
};

FakeHomeAssistantAPI::FakeHomeAssistantAPI(QObject *parent) : HomeAssistantAPI(parent) { }

FakeHomeAssistantAPI::~FakeHomeAssistantAPI() = default;

HARequestHandle FakeHomeAssistantAPI::enqueue(Call call, QObject *context,
                                              std::function<void(const HAClientError *)> fail,
                                              std::function<void(const QJsonArray &, const QString &)> succeed,
                                              std::function<void(const HAStateList &)> succeedWithStates)
{
    auto pending = std::make_shared<Pending>();
    pending->operation = call.operation;
    pending->context = context;
    pending->guarded = context != nullptr;
    pending->fail = std::move(fail);
    pending->succeed = std::move(succeed);
    pending->succeedWithStates = std::move(succeedWithStates);
    m_calls.append(call);
    m_pending.push_back(pending);
    Q_EMIT requested(call);
    return HARequestHandle([this, weak = std::weak_ptr<Pending>(pending)] {
        if (const std::shared_ptr<Pending> p = weak.lock())
            cancelPending(p);
    });
}

void FakeHomeAssistantAPI::cancelPending(const std::shared_ptr<Pending> &pending)
{
    const auto it = std::find(m_pending.begin(), m_pending.end(), pending);
    if (it == m_pending.end())
        return;
    m_pending.erase(it);
    if (!pending->receiverGone()) {
        const HAClientError cancelled(HAAPIError::Kind::Cancelled);
        pending->fail(&cancelled);
    }
}

std::shared_ptr<FakeHomeAssistantAPI::Pending> FakeHomeAssistantAPI::takeOldest(Operation operation)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [operation](const auto &pending) { return pending->operation == operation; });
    if (it == m_pending.end())
        return nullptr;
    std::shared_ptr<Pending> pending = *it;
    m_pending.erase(it);
    return pending;
}

HARequestHandle FakeHomeAssistantAPI::fetchAreas(const QString &baseURL, const QString &token, QObject *context,
                                                 ListCallback done)
{
    return enqueue(
        {Operation::Areas, baseURL, token, {}, {}, {}}, context, [done](const HAClientError *error) { done(*error); },
        [done](const QJsonArray &array, const QString &) { done(array); });
}

HARequestHandle FakeHomeAssistantAPI::fetchStates(const QString &baseURL, const QString &token, QObject *context,
                                                  StatesCallback done)
{
    return enqueue(
        {Operation::States, baseURL, token, {}, {}, {}}, context, [done](const HAClientError *error) { done(*error); },
        {}, [done](const HAStateList &states) { done(states); });
}

HARequestHandle FakeHomeAssistantAPI::callService(const QString &baseURL, const QString &token, const QString &domain,
                                                  const QString &service, const QJsonObject &payload, QObject *context,
                                                  DoneCallback done)
{
    return enqueue(
        {Operation::Service, baseURL, token, domain, service, payload}, context,
        [done](const HAClientError *error) { done(*error); },
        [done](const QJsonArray &, const QString &) { done(HAResult<void>()); });
}

HARequestHandle FakeHomeAssistantAPI::testConnection(const QString &baseURL, const QString &token, QObject *context,
                                                     TestCallback done)
{
    return enqueue(
        {Operation::ConnectionTest, baseURL, token, {}, {}, {}}, context,
        [done](const HAClientError *) { done(ConnectionTestResult::of(ConnectionTestResult::Kind::Unreachable)); },
        // An answer other than success travels as its kind in the list.
        [done](const QJsonArray &kind, const QString &version) {
            done(kind.isEmpty() ? ConnectionTestResult::success(version)
                                : ConnectionTestResult::of(ConnectionTestResult::Kind(kind.first().toInt())));
        });
}

bool FakeHomeAssistantAPI::answerConnectionTest(const ConnectionTestResult &result)
{
    const std::shared_ptr<Pending> pending = takeOldest(Operation::ConnectionTest);
    if (pending && !pending->receiverGone()) {
        if (result.kind == ConnectionTestResult::Kind::Success)
            pending->succeed({}, result.version);
        else
            pending->succeed(QJsonArray{int(result.kind)}, {});
    }
    return pending != nullptr;
}

HARequestHandle FakeHomeAssistantAPI::fetchTemperatureUnit(const QString &baseURL, const QString &token,
                                                           QObject *context, TextCallback done)
{
    return enqueue(
        {Operation::TemperatureUnit, baseURL, token, {}, {}, {}}, context,
        [done](const HAClientError *error) { done(*error); },
        [done](const QJsonArray &, const QString &unit) { done(unit); });
}

void FakeHomeAssistantAPI::connectWebSocket(const QString &, const QString &token)
{
    ++m_socketConnects;
    m_socketOpen = true;
    m_socketToken = token;
}

void FakeHomeAssistantAPI::disconnectWebSocket()
{
    ++m_socketDisconnects;
    m_socketOpen = false;
}

void FakeHomeAssistantAPI::resetSession()
{
    ++m_sessionResets;
    const std::deque<std::shared_ptr<Pending>> pending = m_pending;
    for (const std::shared_ptr<Pending> &p : pending)
        cancelPending(p);
    disconnectWebSocket();
}

bool FakeHomeAssistantAPI::answerStates(const HAStateList &states)
{
    const std::shared_ptr<Pending> pending = takeOldest(Operation::States);
    if (pending && !pending->receiverGone())
        pending->succeedWithStates(states);
    return pending != nullptr;
}

bool FakeHomeAssistantAPI::answerAreas(const QJsonArray &areas)
{
    const std::shared_ptr<Pending> pending = takeOldest(Operation::Areas);
    if (pending && !pending->receiverGone())
        pending->succeed(areas, {});
    return pending != nullptr;
}

bool FakeHomeAssistantAPI::answerTemperatureUnit(const QString &unit)
{
    const std::shared_ptr<Pending> pending = takeOldest(Operation::TemperatureUnit);
    if (pending && !pending->receiverGone())
        pending->succeed({}, unit);
    return pending != nullptr;
}

bool FakeHomeAssistantAPI::answerService()
{
    const std::shared_ptr<Pending> pending = takeOldest(Operation::Service);
    if (pending && !pending->receiverGone())
        pending->succeed({}, {});
    return pending != nullptr;
}

bool FakeHomeAssistantAPI::fail(Operation operation, const HAClientError &error)
{
    const std::shared_ptr<Pending> pending = takeOldest(operation);
    if (pending && !pending->receiverGone())
        pending->fail(&error);
    return pending != nullptr;
}

bool FakeHomeAssistantAPI::answerSync(const HAStateList &states, const QJsonArray &areas, const QString &unit)
{
    const bool unitAnswered = answerTemperatureUnit(unit);
    const bool areasAnswered = answerAreas(areas);
    const bool statesAnswered = answerStates(states);
    return unitAnswered && areasAnswered && statesAnswered;
}

int FakeHomeAssistantAPI::waiting(Operation operation) const
{
    return int(std::count_if(m_pending.begin(), m_pending.end(),
                             [operation](const auto &pending) { return pending->operation == operation; }));
}

int FakeHomeAssistantAPI::waitingTotal() const
{
    return int(m_pending.size());
}

int FakeHomeAssistantAPI::callCount(Operation operation) const
{
    return int(std::count_if(m_calls.begin(), m_calls.end(),
                             [operation](const Call &call) { return call.operation == operation; }));
}

FakeHomeAssistantAPI::Call FakeHomeAssistantAPI::lastCall(Operation operation) const
{
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        if (it->operation == operation)
            return *it;
    }
    return {};
}
