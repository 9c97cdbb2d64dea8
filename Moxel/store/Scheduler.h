// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QPointer>
#include <QtGlobal>

#include <chrono>
#include <functional>

class QObject;

// Time as the store and the command road see it: a monotonic clock, the wall
// clock, and deferred calls on the main thread. Everything that waits
// (debounce, flush, back-off, toasts, confirmation watchdogs) goes through
// one of these, so tests can run it in virtual time.
class Scheduler
{
public:
    using TaskId = quint64;

    virtual ~Scheduler() = default;

    // Milliseconds on a clock that never goes back.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
    // The current time in UTC.
    [[nodiscard]] virtual QDateTime wallClock() const = 0;

    // Calls `task` once, on a later turn of the event loop and no sooner than
    // `delay` from now, unless it is cancelled first or `context` is destroyed.
    // A zero delay still never runs the task inside this call. Returns an id
    // for cancel(); ids are never 0 and never reused.
    virtual TaskId schedule(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) = 0;
    // Forgets a task that has not run yet. Unknown or finished ids are ignored.
    virtual void cancel(TaskId id) = 0;

    // What a piece of background work hands back to the main thread.
    using Finish = std::function<void()>;
    // Runs `work` on the home's worker thread (HomeWorker), then the Finish
    // it returns on the main thread, on a later turn of the event loop, unless
    // `context` is destroyed first. `work` must touch nothing the main thread
    // uses meanwhile: it gets copies, and its Finish applies the result.
    virtual void runInBackground(QObject *context, std::function<Finish()> work);
};
