// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/settings/CredentialStorage.h"

#include <QPointer>

#include <deque>

class Scheduler;

// Credential storage held in memory. With a scheduler, every operation is
// answered by a zero-delay task (so on the next runDue() of virtual time);
// without one, operations wait until the test calls answerNext().
class FakeCredentialStorage final : public CredentialStorage
{
public:
    explicit FakeCredentialStorage(Scheduler *scheduler = nullptr);

    // What load() answers; a save that succeeds replaces address and token.
    Loaded stored;
    // When set, save() answers with this error and stores nothing.
    std::optional<QString> saveError;

    void load(QObject *context, LoadCallback done) override;
    void save(const QString &url, const QString &token, QObject *context, SaveCallback done) override;

    // Answers the oldest waiting operation; false when none waits.
    bool answerNext();
    [[nodiscard]] int waitingCount() const { return int(m_waiting.size()); }
    [[nodiscard]] int loadCount() const { return m_loads; }
    // The saves asked for: address and token as given.
    [[nodiscard]] QList<std::pair<QString, QString>> saves() const { return m_saves; }

private:
    void answerLater(QObject *context, std::function<void()> answer);

    Scheduler *m_scheduler;
    std::deque<std::pair<QPointer<QObject>, std::function<void()>>> m_waiting;
    int m_loads = 0;
    QList<std::pair<QString, QString>> m_saves;
};
