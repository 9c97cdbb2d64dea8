// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/audit/AuditWriter.h"

#include "store/StoreLogging.h"
#include "store/audit/AuditHistoryFile.h"

#include <pthread.h>

// Runs a thread that takes the waiting request, does its file work without holding the lock, emits
// the result and waits again. Submitting and destruction change the shared state under the mutex,
// then wake the thread. It starts in the constructor's body, once the members it uses are built.
AuditWriter::AuditWriter(QString path, QObject *parent) : QObject(parent), m_path(std::move(path))
{
    m_thread = std::thread([this] { run(); });
}

AuditWriter::~AuditWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // The thread uses the members until run returns, so they must not be destroyed before this.
    m_thread.join();
}

void AuditWriter::submit(Request request)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = std::move(request);
    }
    m_wake.notify_one();
}

void AuditWriter::run()
{
    ::pthread_setname_np(::pthread_self(), "moxel.audit.io");
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_waiting.has_value() || m_stopping; });
            if (!m_waiting)
                return; // stopping, and nothing left to do
            request = std::move(*m_waiting);
            // Moving the value out leaves the optional engaged; without the reset the loop would
            // take the request again.
            m_waiting.reset();
        }
        const std::optional<FileError> error =
            request.removal ? AuditHistoryFile::remove(m_path) : AuditHistoryFile::save(m_path, request.entries);
        if (error)
            qCWarning(lcStore) << "history file:" << error->errorDescription();
        Q_EMIT finished(request.sequence, request.removal, !error);
    }
}
