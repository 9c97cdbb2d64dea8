// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/audit/AuditLogger.h"

#include "connection/storage/AtomicFile.h"
#include "connection/storage/ConfigLocation.h"
#include "model/L10n.h"
#include "store/StoreLogging.h"
#include "store/audit/AuditHistoryFile.h"
#include "store/audit/AuditWriter.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Keeps the recent commands in memory and hands snapshots of them to a writer for the file work.
// Logging and clearing change the list first, then schedule a flush, then emit their signals, so
// receivers find the new list. Flushing numbers the snapshot, and the writer's result comes back
// queued with that number, which shows whether work is still pending. The file is read once, in
// the constructor, before the writer exists.
QString defaultPath()
{
    // A folder that cannot be made shows up as a failed save.
    (void)AtomicFile::ensureFolder(ConfigLocation::folder());
    return ConfigLocation::auditFile();
}

} // namespace

AuditLogger::AuditLogger(const QString &filePath, QObject *parent)
    : QObject(parent), m_path(filePath.isEmpty() ? defaultPath() : filePath)
{
    AuditHistoryFile::Contents contents = AuditHistoryFile::load(m_path);
    if (contents.state == AuditHistoryFile::State::Invalid)
        qCWarning(lcStore) << "the history file" << m_path << "is unreadable; it is kept aside at the next save";
    m_entries = std::move(contents.entries);
    // The file may hold more than the limit. The list is newest first, so cutting its end drops
    // the oldest, which leave the file at the next save.
    if (m_entries.size() > maxEntries)
        m_entries.resize(maxEntries);

    m_writer = std::make_unique<AuditWriter>(m_path);
    // The signal is emitted on the writer's thread; queued, report runs on this object's thread
    // and needs no lock.
    connect(m_writer.get(), &AuditWriter::finished, this, &AuditLogger::report, Qt::QueuedConnection);
}

AuditLogger::~AuditLogger()
{
    // Hand the writer what this turn changed; it finishes before it stops.
    if (m_flushPosted)
        flush();
}

AuditLogger &AuditLogger::shared()
{
    // Turns null when the application object deletes the logger, so a later call makes a new one
    // instead of using a dangling pointer.
    static QPointer<AuditLogger> instance;
    if (!instance)
        instance = new AuditLogger(QString(), QCoreApplication::instance());
    return *instance;
}

void AuditLogger::log(const AuditRecord &record)
{
    m_entries.prepend(AuditEntry{
        .id = QUuid::createUuid(),
        .timestamp = QDateTime::currentDateTimeUtc(),
        .entityId = record.entityId,
        .entityName = record.entityName,
        .action = record.action,
        .wasBiometric = record.wasBiometric,
        .outcome = record.outcome,
        .authenticated = record.authenticated,
    });
    if (m_entries.size() > maxEntries)
        m_entries.resize(maxEntries);
    scheduleSave();
    Q_EMIT entryLogged();
    Q_EMIT entriesChanged();
}

void AuditLogger::clear()
{
    m_entries.clear();
    scheduleSave();
    Q_EMIT cleared();
    Q_EMIT entriesChanged();
}

void AuditLogger::scheduleSave()
{
    // Ten entries logged in one turn post a single flush, which takes the list as it stands when
    // it runs.
    if (m_flushPosted)
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, &AuditLogger::flush, Qt::QueuedConnection);
}

void AuditLogger::flush()
{
    if (!m_flushPosted)
        return;
    m_flushPosted = false;
    // Only clear() empties the history, and what it asks for is no file.
    const bool removal = m_entries.isEmpty();
    // Clearing and then logging in one turn submits a save of one entry, not a removal. The list
    // copy shares its data until either side changes, so later entries do not alter the snapshot.
    m_writer->submit({++m_submitted, removal, removal ? QList<AuditEntry>() : m_entries});
}

void AuditLogger::report(quint64 sequence, bool removal, bool succeeded)
{
    // Numbers can be skipped, since a request replaced while waiting never reports. If 4 replaces
    // 3, the report of 4 alone makes m_reported equal m_submitted.
    m_reported = sequence;
    if (succeeded)
        setPersistenceError(std::nullopt);
    else if (removal)
        setPersistenceError(
            L10n::t(u"Não foi possível apagar o histórico salvo."_s, u"Couldn't remove the saved history."_s));
    else
        setPersistenceError(L10n::t(u"O histórico está disponível apenas nesta sessão: não foi possível salvá-lo."_s,
                                    u"History is available only in this session: it couldn't be saved."_s));
    if (!isSaving())
        Q_EMIT savingFinished();
}

void AuditLogger::setPersistenceError(std::optional<QString> message)
{
    if (m_persistenceError == message)
        return;
    m_persistenceError = std::move(message);
    Q_EMIT persistenceErrorChanged();
}
