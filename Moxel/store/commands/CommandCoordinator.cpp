// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/commands/CommandCoordinator.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Services after which nothing queued earlier for the same entity is worth
// sending.
bool supersedesQueued(const QString &service)
{
    return service == u"turn_off"_s || service == u"lock"_s || service == u"close_cover"_s;
}

// A newer light "turn_on" folded into the pending one: new keys win, and a
// colour choice replaces the other colour mode, while brightness and effect
// of the pending command stay.
QVariantMap mergedLightPayload(QVariantMap pending, const QVariantMap &newer)
{
    for (auto it = newer.cbegin(); it != newer.cend(); ++it)
        pending.insert(it.key(), it.value());
    if (newer.contains(u"rgb_color"_s))
        pending.remove(u"color_temp_kelvin"_s);
    if (newer.contains(u"color_temp_kelvin"_s))
        pending.remove(u"rgb_color"_s);
    return pending;
}

} // namespace

// The task that drains the queue for one generation. It stays alive while a
// Completion of it is held, so a late completion can tell it was retired.
struct CommandCoordinator::Completion::Worker {
    qint64 generation = 0;
    bool cancelled = false;
    Scheduler::TaskId pendingPump = 0; // the scheduled next step, 0 while executing
};

CommandCoordinator::Completion::Completion(CommandCoordinator *coordinator, std::shared_ptr<Worker> worker)
    : m_coordinator(coordinator), m_worker(std::move(worker)), m_called(std::make_shared<bool>(false))
{ }

void CommandCoordinator::Completion::operator()() const
{
    if (*m_called)
        return;
    *m_called = true;
    if (isCancelled())
        return;
    m_coordinator->schedulePump(m_worker);
}

bool CommandCoordinator::Completion::isCancelled() const
{
    return !m_coordinator || m_worker->cancelled;
}

CommandCoordinator::CommandCoordinator(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler)
{ }

CommandCoordinator::~CommandCoordinator()
{
    reset();
}

void CommandCoordinator::setExecutor(Executor executor)
{
    m_execute = std::move(executor);
}

QUuid CommandCoordinator::submit(const QString &entityId, const QString &domain, const QString &service,
                                 QVariantMap payload, bool debounce, bool authenticated)
{
    if (debounce && service == u"turn_on"_s) {
        const auto pending = m_delayed.constFind(entityId);
        if (pending != m_delayed.cend() && pending->service == service)
            payload = mergedLightPayload(pending->payload, payload);
    }

    // Any new command of the entity ends the wait of its pending one; its
    // values live on only through the merge above.
    if (const auto timer = m_timers.constFind(entityId); timer != m_timers.cend()) {
        m_scheduler.cancel(*timer);
        m_timers.erase(timer);
    }
    m_delayed.remove(entityId);

    if (supersedesQueued(service))
        dropQueued(entityId);

    Command command{QUuid::createUuid(), entityId, domain, service, std::move(payload), authenticated};
    const QUuid id = command.id;
    if (debounce) {
        m_delayed.insert(entityId, std::move(command));
        m_timers.insert(entityId, m_scheduler.schedule(debounceDelay, this, [this, entityId] { release(entityId); }));
    } else {
        enqueue(std::move(command));
    }
    return id;
}

void CommandCoordinator::reset()
{
    ++m_generation;
    for (const Scheduler::TaskId timer : std::as_const(m_timers))
        m_scheduler.cancel(timer);
    m_timers.clear();
    m_delayed.clear();
    m_queue.clear();
    if (m_worker) {
        m_worker->cancelled = true;
        if (m_worker->pendingPump != 0)
            m_scheduler.cancel(m_worker->pendingPump);
        m_worker.reset();
    }
}

void CommandCoordinator::release(const QString &entityId)
{
    if (!m_delayed.contains(entityId))
        return;
    Command command = m_delayed.take(entityId);
    m_timers.remove(entityId);
    enqueue(std::move(command));
}

void CommandCoordinator::enqueue(Command command)
{
    m_queue.append(std::move(command));
    if (m_worker)
        return; // the running worker reaches it
    m_worker = std::make_shared<Completion::Worker>(Completion::Worker{m_generation, false, 0});
    // Never inside submit(): the store records the command's id before any
    // command of the entity runs.
    schedulePump(m_worker);
}

void CommandCoordinator::schedulePump(const std::shared_ptr<Completion::Worker> &worker)
{
    worker->pendingPump = m_scheduler.schedule(0ms, this, [this, worker] { pump(worker); });
}

void CommandCoordinator::pump(const std::shared_ptr<Completion::Worker> &worker)
{
    worker->pendingPump = 0;
    while (!worker->cancelled && worker->generation == m_generation) {
        if (m_queue.isEmpty()) {
            if (m_worker == worker)
                m_worker.reset();
            return;
        }
        const Command command = m_queue.takeFirst();
        if (!m_execute)
            continue;
        // The executor may replace itself, reset or even destroy the
        // coordinator: it runs from a copy, and nothing is touched after it.
        const Executor execute = m_execute;
        execute(command, Completion(this, worker));
        return;
    }
}

void CommandCoordinator::dropQueued(const QString &entityId)
{
    m_queue.removeIf([&entityId](const Command &queued) { return queued.entityId == entityId; });
}
