// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/audit/AuditEntry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Does the history's file work on a thread of its own, one request after the
// other. Every request carries the whole history (or its removal), so only
// the latest one still waiting needs doing: a burst of entries costs a write
// or two, and once the writer is idle the file holds what the last request
// asked for.
class AuditWriter : public QObject
{
    Q_OBJECT

public:
    struct Request {
        quint64 sequence = 0; // increasing; reported back with the result
        bool removal = false; // delete the history instead of writing it
        QList<AuditEntry> entries;
    };

    explicit AuditWriter(QString path, QObject *parent = nullptr);
    // Finishes the request in progress and the one waiting, then stops.
    ~AuditWriter() override;

    // Replaces the waiting request, if any. Any thread.
    void submit(Request request);

Q_SIGNALS:
    // Emitted on the writer's thread, so receivers get it queued.
    void finished(quint64 sequence, bool removal, bool succeeded);

private:
    void run();

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_waiting; // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    std::thread m_thread;
};
