// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeCredentialStorage.h"

#include "connection/storage/KeychainHelper.h"
#include "store/Scheduler.h"

// Records each request at once but answers it later, through the scheduler or from a first-in,
// first-out queue. Answers use this object, so it must outlive those still scheduled.
FakeCredentialStorage::FakeCredentialStorage(Scheduler *scheduler) : m_scheduler(scheduler)
{
    stored.serverURL = QString::fromLatin1(KeychainHelper::defaultServerURL);
}

void FakeCredentialStorage::answerLater(QObject *context, std::function<void()> answer)
{
    if (m_scheduler) {
        m_scheduler->schedule(std::chrono::milliseconds(0), context, std::move(answer));
        return;
    }
    m_waiting.emplace_back(QPointer<QObject>(context), std::move(answer));
}

void FakeCredentialStorage::load(QObject *context, LoadCallback done)
{
    ++m_loads;
    // `stored` is read when the answer runs, so a change made while the load waits is seen.
    answerLater(context, [this, done] { done(stored); });
}

void FakeCredentialStorage::save(const QString &url, const QString &token, QObject *context, SaveCallback done)
{
    m_saves.append({url, token});
    answerLater(context, [this, url, token, done] {
        // Also read at answer time. A failed save still appears in saves().
        if (saveError) {
            done(saveError);
            return;
        }
        stored.serverURL = url;
        // Only the stored token is trimmed; saves() keeps it as given.
        stored.token = token.trimmed();
        done(std::nullopt);
    });
}

bool FakeCredentialStorage::answerNext()
{
    if (m_waiting.empty())
        return false;
    auto [context, answer] = std::move(m_waiting.front());
    // Taken off before it runs, so the answer may queue further operations.
    m_waiting.pop_front();
    // The QPointer is null once the context is destroyed; the answer is then dropped, yet the
    // operation counts as answered.
    if (context)
        answer();
    return true;
}
