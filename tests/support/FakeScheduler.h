// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/Scheduler.h"

#include <QDateTime>
#include <QPointer>

#include <map>

// Virtual time for tests. Nothing runs until the test advances the clock;
// tasks then run in order of their due time, and of scheduling among equals.
// A task scheduled while the clock advances runs in the same advance when it
// falls due before its end.
class FakeScheduler : public Scheduler
{
public:
    explicit FakeScheduler(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    [[nodiscard]] qint64 monotonicMs() const override { return m_now; }
    [[nodiscard]] QDateTime wallClock() const override { return m_start.addMSecs(m_now); }
    TaskId schedule(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) override;
    void cancel(TaskId id) override;
    // The work and its finish both run as one zero-delay task, in order with
    // the other tasks: background work takes no virtual time.
    void runInBackground(QObject *context, std::function<Finish()> work) override;

    // Moves the clock forward by `by`, running every task that falls due.
    void advance(std::chrono::milliseconds by);
    // Runs what is due now, including zero-delay tasks those tasks schedule.
    void runDue() { advance(std::chrono::milliseconds(0)); }
    // Runs the one earliest task that is due now, e.g. the first of two
    // background steps; false when none is.
    bool runNext();
    // Tasks still waiting.
    [[nodiscard]] int pendingCount() const { return int(m_tasks.size()); }
    // Delay from now to the earliest waiting task, or -1 when none waits.
    [[nodiscard]] qint64 nextDueInMs() const;

private:
    struct Task {
        TaskId id;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> run;
    };
    using Key = std::pair<qint64, TaskId>; // due time, then scheduling order

    QDateTime m_start;
    qint64 m_now = 0;
    TaskId m_lastId = 0;
    std::map<Key, Task> m_tasks;
};
