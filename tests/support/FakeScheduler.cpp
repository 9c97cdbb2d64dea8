// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeScheduler.h"

#include <algorithm>

FakeScheduler::FakeScheduler(QDateTime start) : m_start(std::move(start)) { }

Scheduler::TaskId FakeScheduler::schedule(std::chrono::milliseconds delay, QObject *context, std::function<void()> task)
{
    const TaskId id = ++m_lastId;
    const qint64 due = m_now + std::max<qint64>(0, delay.count());
    m_tasks.emplace(Key{due, id}, Task{id, QPointer<QObject>(context), context != nullptr, std::move(task)});
    return id;
}

void FakeScheduler::cancel(TaskId id)
{
    const auto it =
        std::find_if(m_tasks.begin(), m_tasks.end(), [id](const auto &entry) { return entry.second.id == id; });
    if (it != m_tasks.end())
        m_tasks.erase(it);
}

void FakeScheduler::runInBackground(QObject *context, std::function<Finish()> work)
{
    schedule(std::chrono::milliseconds(0), context, [work = std::move(work)] {
        if (const Finish finish = work())
            finish();
    });
}

void FakeScheduler::advance(std::chrono::milliseconds by)
{
    const qint64 end = m_now + std::max<qint64>(0, by.count());
    while (!m_tasks.empty() && m_tasks.begin()->first.first <= end) {
        auto node = m_tasks.extract(m_tasks.begin());
        m_now = std::max(m_now, node.key().first);
        Task &task = node.mapped();
        if (task.hasContext && !task.context)
            continue;
        task.run();
    }
    m_now = end;
}

bool FakeScheduler::runNext()
{
    while (!m_tasks.empty() && m_tasks.begin()->first.first <= m_now) {
        auto node = m_tasks.extract(m_tasks.begin());
        Task &task = node.mapped();
        if (task.hasContext && !task.context)
            continue;
        task.run();
        return true;
    }
    return false;
}

qint64 FakeScheduler::nextDueInMs() const
{
    return m_tasks.empty() ? -1 : m_tasks.begin()->first.first - m_now;
}
