// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/EventLoopScheduler.h"

#include <QTimer>

EventLoopScheduler::EventLoopScheduler(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

EventLoopScheduler::~EventLoopScheduler()
{
    for (QTimer *timer : std::as_const(m_timers))
        delete timer;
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
    const bool hasContext = context != nullptr;
    connect(timer, &QTimer::timeout, this, [this, id, guard, hasContext, task = std::move(task)] {
        QTimer *done = m_timers.take(id);
        if (done)
            done->deleteLater();
        if (hasContext && !guard)
            return;
        task();
    });
    if (context)
        connect(context, &QObject::destroyed, this, [this, id] { cancel(id); });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void EventLoopScheduler::cancel(TaskId id)
{
    if (QTimer *timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}
