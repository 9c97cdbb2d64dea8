// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/Scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTimer;

// The real clock: single-shot QTimers on the thread that owns this object.
class EventLoopScheduler : public QObject, public Scheduler
{
    Q_OBJECT

public:
    explicit EventLoopScheduler(QObject *parent = nullptr);
    ~EventLoopScheduler() override;

    [[nodiscard]] qint64 monotonicMs() const override;
    [[nodiscard]] QDateTime wallClock() const override;
    TaskId schedule(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) override;
    void cancel(TaskId id) override;

    // Tasks scheduled and neither run nor cancelled yet.
    [[nodiscard]] int pendingCount() const { return int(m_timers.size()); }

private:
    // A waiting task: its timer and the watch on its context's destruction,
    // both undone once the task has run or been cancelled (a context such as
    // the store lives for the whole process and schedules without end).
    struct Pending {
        QTimer *timer = nullptr;
        QMetaObject::Connection contextWatch;
    };
    // Forgets a waiting task; false when it is unknown or already gone.
    bool release(TaskId id);

    QElapsedTimer m_clock;
    TaskId m_lastId = 0;
    QHash<TaskId, Pending> m_timers;
};
