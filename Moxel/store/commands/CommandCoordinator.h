// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/Scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

// The store's command queue. Every service call made on the user's behalf
// passes through here: continuous values (slider drags) are held back for
// 120 ms so only the last one of a movement is sent, successive light
// "turn_on" payloads of one entity are merged within that window, an off, lock
// or close command drops the queued commands of its entity, and the rest are
// handed to the executor strictly one at a time, in submission order.
//
// It knows nothing of devices or of the network: which command is current,
// its status, confirmation and audit belong to the executor the store installs.
// Main thread only.
class CommandCoordinator : public QObject
{
    Q_OBJECT

public:
    // One service call. The payload keeps Qt's value types, so an integer
    // brightness and a real temperature stay what they are up to the
    // confirmation rules.
    struct Command {
        QUuid id; // drawn at random for every submission
        QString entityId;
        QString domain;
        QString service;
        QVariantMap payload; // the body of the call, "entity_id" included
        bool authenticated = false; // the owner authenticated for this command
    };

    // Handed to the executor with each command; the worker waits until it is
    // called. Cheap to copy; calling it more than once, or after the
    // coordinator is gone, does nothing.
    class Completion
    {
    public:
        // The executor is done with its command: the worker moves on to the
        // next one on a later turn of the event loop.
        void operator()() const;
        // The worker that runs this command was superseded by reset() (or the
        // coordinator is gone). A late result must then change nothing.
        [[nodiscard]] bool isCancelled() const;

    private:
        friend class CommandCoordinator;
        struct Worker;
        Completion(CommandCoordinator *coordinator, std::shared_ptr<Worker> worker);

        QPointer<CommandCoordinator> m_coordinator;
        std::shared_ptr<Worker> m_worker;
        std::shared_ptr<bool> m_called;
    };

    // Performs one command and calls `done` when it has finished, at once or
    // later. Never called inside submit().
    using Executor = std::function<void(const Command &command, Completion done)>;

    static constexpr std::chrono::milliseconds debounceDelay{120};

    explicit CommandCoordinator(Scheduler &scheduler, QObject *parent = nullptr);
    ~CommandCoordinator() override;

    // Installed once by the store, right after construction. Without one,
    // queued commands are taken off the queue and discarded.
    void setExecutor(Executor executor);

    // Hands over one command and returns its new id. With `debounce` the
    // command waits 120 ms (merged into, or replacing, the entity's pending
    // one); otherwise it is queued at once. Either way it runs on a later turn
    // of the event loop, so the caller can record the id first.
    [[nodiscard]] QUuid submit(const QString &entityId, const QString &domain, const QString &service,
                               QVariantMap payload, bool debounce, bool authenticated);

    // Drops every pending and queued command and retires the worker. An
    // executor call in flight is not interrupted: it runs to its end, its
    // Completion reports isCancelled(), and nothing more of the old queue runs.
    void reset();

    // For diagnostics and tests.
    [[nodiscard]] qint64 generation() const { return m_generation; }
    [[nodiscard]] int pendingCount() const { return int(m_delayed.size()); }
    [[nodiscard]] QList<Command> queuedCommands() const { return m_queue; }
    [[nodiscard]] bool hasWorker() const { return m_worker != nullptr; }

private:
    void enqueue(Command command);
    void release(const QString &entityId);
    void pump(const std::shared_ptr<Completion::Worker> &worker);
    void schedulePump(const std::shared_ptr<Completion::Worker> &worker);
    void dropQueued(const QString &entityId);

    Scheduler &m_scheduler;
    Executor m_execute;
    QHash<QString, Command> m_delayed; // the one debounced command of each entity
    QHash<QString, Scheduler::TaskId> m_timers; // keyed like m_delayed, always together
    QList<Command> m_queue;
    std::shared_ptr<Completion::Worker> m_worker;
    qint64 m_generation = 0;
};
