// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/Scheduler.h"

#include <chrono>
#include <functional>

class QObject;

// Hands the memory malloc keeps after frees back to the system once the
// work that freed much of it (a large snapshot, a reconnect's, a window
// built or closed) has been followed by a quiet period: each new request
// puts off the one that waits. Never while a window shows: the hand-back
// holds each malloc arena's lock while it walks it, and the drawing's
// allocations would wait for it; a window asks again when it closes. The
// hand-back itself runs on the home's worker. Main thread.
class HeapHandBack
{
public:
    static constexpr std::chrono::milliseconds quietPeriod{5000};

    // `windowShows` tells whether a window is on screen; `handBack` is run
    // in the background (default: HomeWorker::returnFreedHeap).
    HeapHandBack(Scheduler &scheduler, QObject *context, std::function<bool()> windowShows,
                 std::function<void()> handBack = {});
    HeapHandBack(const HeapHandBack &) = delete;
    HeapHandBack &operator=(const HeapHandBack &) = delete;

    // Hands the freed heap back a quiet period from now.
    void handBackLater();
    // Whether a hand-back waits for its quiet period to end.
    [[nodiscard]] bool isWaiting() const { return m_task != 0; }

private:
    void handBackNow();

    Scheduler &m_scheduler;
    QObject *m_context;
    std::function<bool()> m_windowShows;
    std::function<void()> m_handBack;
    Scheduler::TaskId m_task = 0;
};
