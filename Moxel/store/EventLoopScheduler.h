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
    QElapsedTimer m_clock;
    TaskId m_lastId = 0;
    QHash<TaskId, QTimer *> m_timers;
};
