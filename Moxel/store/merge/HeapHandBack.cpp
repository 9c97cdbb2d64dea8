// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/HeapHandBack.h"

#include "reading/HomeWorker.h"

#include <utility>

HeapHandBack::HeapHandBack(Scheduler &scheduler, QObject *context, std::function<bool()> windowShows,
                           std::function<void()> handBack)
    : m_scheduler(scheduler), m_context(context), m_windowShows(std::move(windowShows)),
      m_handBack(handBack ? std::move(handBack) : HomeWorker::returnFreedHeap)
{ }

void HeapHandBack::handBackLater()
{
    if (m_task)
        m_scheduler.cancel(std::exchange(m_task, 0));
    m_task = m_scheduler.schedule(quietPeriod, m_context, [this] {
        m_task = 0;
        handBackNow();
    });
}

void HeapHandBack::handBackNow()
{
    if (m_windowShows && m_windowShows())
        return;
    m_scheduler.runInBackground(m_context, [handBack = m_handBack]() -> Scheduler::Finish {
        handBack();
        return {};
    });
}
