// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SlowServer.h"

#include "StoreFixture.h"

#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;
using Operation = FakeHomeAssistantAPI::Operation;

SlowServer::SlowServer(StoreFixture &fixture, Timing timing, const QJsonArray &states, const QJsonArray &areas,
                       Effect effect)
    : m_fixture(fixture), m_timing(timing), m_effect(std::move(effect)), m_areas(areas)
{
    for (const QJsonValue &value : states) {
        const QJsonObject state = value.toObject();
        const QString id = state.value(u"entity_id"_s).toString();
        if (!m_states.contains(id))
            m_order.append(id);
        m_states.insert(id, state);
    }
    connect(m_fixture.client, &FakeHomeAssistantAPI::requested, this, &SlowServer::arrived);
}

QJsonObject SlowServer::carryOut(QJsonObject state, const QString &service, const QJsonObject &payload)
{
    QJsonObject attributes = state.value(u"attributes"_s).toObject();
    if (service == u"set_temperature"_s) {
        attributes.insert(u"temperature"_s, payload.value(u"temperature"_s));
    } else if (service == u"turn_off"_s) {
        state.insert(u"state"_s, u"off"_s);
    } else if (service == u"turn_on"_s) {
        state.insert(u"state"_s, u"on"_s);
        if (payload.contains(u"brightness_pct"_s))
            attributes.insert(u"brightness"_s,
                              int(std::lround(payload.value(u"brightness_pct"_s).toDouble() * 255.0 / 100.0)));
        if (payload.contains(u"color_temp_kelvin"_s)) {
            attributes.insert(u"color_temp_kelvin"_s, payload.value(u"color_temp_kelvin"_s));
            attributes.insert(u"color_mode"_s, u"color_temp"_s);
            attributes.remove(u"rgb_color"_s);
        }
        if (payload.contains(u"rgb_color"_s)) {
            attributes.insert(u"rgb_color"_s, payload.value(u"rgb_color"_s));
            attributes.insert(u"color_mode"_s, u"rgb"_s);
            attributes.remove(u"color_temp_kelvin"_s);
        }
    }
    state.insert(u"attributes"_s, attributes);
    return state;
}

QJsonObject SlowServer::state(const QString &entityId) const
{
    return m_states.value(entityId);
}

QJsonArray SlowServer::states() const
{
    QJsonArray all;
    for (const QString &id : m_order)
        all.append(m_states.value(id));
    return all;
}

QList<QJsonObject> SlowServer::calls(const QString &entityId) const
{
    QList<QJsonObject> payloads;
    for (const FakeHomeAssistantAPI::Call &call : m_calls) {
        if (call.payload.value(u"entity_id"_s).toString() == entityId)
            payloads.append(call.payload);
    }
    return payloads;
}

void SlowServer::changeElsewhere(const QString &entityId, const QJsonObject &changes)
{
    QJsonObject state = m_states.value(entityId);
    QJsonObject attributes = state.value(u"attributes"_s).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.key() == u"state"_s)
            state.insert(it.key(), it.value());
        else
            attributes.insert(it.key(), it.value());
    }
    state.insert(u"attributes"_s, attributes);
    state = stamped(state);
    m_states.insert(entityId, state);
    m_fixture.scheduler.schedule(m_timing.reportAfter, this, [this, state] { report(state); });
}

void SlowServer::arrived(const FakeHomeAssistantAPI::Call &call)
{
    FakeHomeAssistantAPI *client = m_fixture.client;
    QPointer<FakeHomeAssistantAPI> guard(client);
    std::function<void()> answer;
    switch (call.operation) {
    case Operation::Service:
        serviceCalled(call);
        answer = [client] { client->answerService(); };
        break;
    case Operation::States:
        // What the server holds when it answers, not when it was asked.
        answer = [this, client] { client->answerStates(states()); };
        break;
    case Operation::Areas:
        answer = [this, client] { client->answerAreas(m_areas); };
        break;
    case Operation::TemperatureUnit:
        answer = [client] { client->answerTemperatureUnit(); };
        break;
    case Operation::ConnectionTest:
        return;
    }
    m_fixture.scheduler.schedule(m_timing.answerAfter, this, [guard, answer] {
        if (guard)
            answer();
    });
}

void SlowServer::serviceCalled(const FakeHomeAssistantAPI::Call &call)
{
    m_calls.append(call);
    const QString id = call.payload.value(u"entity_id"_s).toString();
    if (!m_states.contains(id))
        return;
    const QJsonObject after = stamped(m_effect(m_states.value(id), call.service, call.payload));
    m_states.insert(id, after);
    m_fixture.scheduler.schedule(m_timing.reportAfter, this, [this, after] { report(after); });
}

QJsonObject SlowServer::stamped(QJsonObject state) const
{
    const QString now = m_fixture.scheduler.wallClock().toString(Qt::ISODateWithMs);
    state.insert(u"last_changed"_s, now);
    state.insert(u"last_updated"_s, now);
    return state;
}

void SlowServer::report(const QJsonObject &state)
{
    if (m_fixture.store)
        m_fixture.store->clientDidReceiveStateUpdate(state);
}
