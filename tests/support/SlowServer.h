// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FakeHomeAssistantAPI.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

struct StoreFixture;

// A Home Assistant server that takes its time, behind the store's fake
// client and on the fixture's virtual clock. It carries out each service call
// as the call arrives, answers it `answerAfter` later, and reports the state
// the call led to on the live socket `reportAfter` after it arrived (before
// or after the answer): while the user goes on, the answers and reports of
// earlier calls keep arriving, as they do from a real server. Reads of all
// states (a refresh, a sync) are answered after `answerAfter` with what it
// holds then. Other clients may change a state meanwhile (changeElsewhere()).
// Every change is reported `reportAfter` after it was made, so the reports
// come in the order of the changes, as the server's event stream has them.
class SlowServer : public QObject
{
    Q_OBJECT

public:
    struct Timing {
        std::chrono::milliseconds answerAfter;
        std::chrono::milliseconds reportAfter;
    };

    // An entity's state after a service call: `state` is the state the
    // server holds, `payload` the call's data.
    using Effect = std::function<QJsonObject(QJsonObject state, const QString &service, const QJsonObject &payload)>;

    // Serves `states` and `areas` on the fixture's client, which must not
    // have started any request yet that the server should answer.
    SlowServer(StoreFixture &fixture, Timing timing, const QJsonArray &states, const QJsonArray &areas = {},
               Effect effect = carryOut);

    // What the default effect does: "temperature" for a climate's target;
    // a light's "brightness" (0...255 from "brightness_pct"), white
    // temperature and colour, switched on; turn_off switches off.
    [[nodiscard]] static QJsonObject carryOut(QJsonObject state, const QString &service, const QJsonObject &payload);

    // The state the server holds of an entity (empty when unknown).
    [[nodiscard]] QJsonObject state(const QString &entityId) const;
    [[nodiscard]] QJsonArray states() const;
    // The payloads of the service calls for one entity, in arrival order.
    [[nodiscard]] QList<QJsonObject> calls(const QString &entityId) const;

    // Another client writes these attributes (and "state", when given):
    // the server stores the state and reports it.
    void changeElsewhere(const QString &entityId, const QJsonObject &changes);

private:
    void arrived(const FakeHomeAssistantAPI::Call &call);
    void serviceCalled(const FakeHomeAssistantAPI::Call &call);
    [[nodiscard]] QJsonObject stamped(QJsonObject state) const;
    void report(const QJsonObject &state);

    StoreFixture &m_fixture;
    Timing m_timing;
    Effect m_effect;
    QList<QString> m_order; // entity ids as first served, so states() keeps their order
    QHash<QString, QJsonObject> m_states;
    QJsonArray m_areas;
    QList<FakeHomeAssistantAPI::Call> m_calls;
};
