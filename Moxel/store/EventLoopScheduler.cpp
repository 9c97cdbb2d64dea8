// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/EventLoopScheduler.h"

#include <QTimer>

// Runs delayed tasks on the event loop, each with its own single-shot timer kept in m_timers under
// its id. Timeout, cancel() and the context's destruction all go through release(), and the first
// to remove the entry wins, so a task runs at most once.
EventLoopScheduler::EventLoopScheduler(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

EventLoopScheduler::~EventLoopScheduler()
{
    // The timers have no parent, so they are deleted here; tasks still waiting are dropped without
    // running.
    for (const Pending &pending : std::as_const(m_timers)) {
        disconnect(pending.contextWatch);
        delete pending.timer;
    }
}

qint64 EventLoopScheduler::monotonicMs() const
{
    return m_clock.elapsed();
}

QDateTime EventLoopScheduler::wallClock() const
{
    return QDateTime::currentDateTimeUtc();
}

Scheduler::TaskId EventLoopScheduler::schedule(std::chrono::milliseconds delay, QObject *context,
                                               std::function<void()> task)
{
    const TaskId id = ++m_lastId;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::max(delay, std::chrono::milliseconds(0)));
    QPointer<QObject> guard(context);
    // A null guard alone could not tell a destroyed context from a task scheduled without one.
    const bool hasContext = context != nullptr;
    connect(timer, &QTimer::timeout, this, [this, id, guard, hasContext, task = std::move(task)] {
        // The entry goes before the task runs, so a task that cancels its own id does nothing.
        if (!release(id))
            return;
        if (hasContext && !guard)
            return;
        task();
    });
    Pending pending{timer, {}};
    if (context)
        pending.contextWatch = connect(context, &QObject::destroyed, this, [this, id] { cancel(id); });
    m_timers.insert(id, pending);
    timer->start();
    return id;
}

bool EventLoopScheduler::release(TaskId id)
{
    const auto it = m_timers.constFind(id);
    if (it == m_timers.cend())
        return false;
    // Copied because erase() invalidates the iterator.
    const Pending pending = it.value();
    m_timers.erase(it);
    disconnect(pending.contextWatch);
    pending.timer->stop();
    // Possibly the timer whose timeout is being delivered right now.
    pending.timer->deleteLater();
    return true;
}

void EventLoopScheduler::cancel(TaskId id)
{
    (void)release(id);
}
