// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/audit/AuditEntry.h"
#include "store/audit/AuditRecord.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class AuditWriter;

// The local command history: the last 50 entries, newest first, kept in
// memory and saved to a JSON file after every change. The main thread never
// waits for the disk: the changes of one turn of the event loop are handed to
// the writer's thread as one snapshot at the end of the turn, snapshots are
// written in order, and the outcome comes back here as `persistenceError`.
// The history goes on in memory when the file cannot be written.
//
// The application uses shared(); tests and the screenshot preview make their
// own on a file of their choosing. Main thread only.
class AuditLogger : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString persistenceError READ persistenceErrorText NOTIFY persistenceErrorChanged)

public:
    static constexpr int maxEntries = 50;

    // Reads the history from `filePath` at once. Without a path: the default
    // file ~/.config/moxel/audit.json, whose folder is created (0700) when
    // missing. A file that is not a readable history gives an empty history
    // and is kept aside at the first save.
    explicit AuditLogger(const QString &filePath = {}, QObject *parent = nullptr);
    // Waits until the writer has written (or failed to write) every change
    // made so far; the outcome is no longer reported.
    ~AuditLogger() override;

    // The process-wide history on the default file, created on first use and
    // owned by the application object.
    [[nodiscard]] static AuditLogger &shared();

    [[nodiscard]] const QList<AuditEntry> &entries() const { return m_entries; }
    // The message of the last file operation that failed; absent once one
    // succeeds.
    [[nodiscard]] const std::optional<QString> &persistenceError() const { return m_persistenceError; }
    [[nodiscard]] QString persistenceErrorText() const { return m_persistenceError.value_or(QString()); }
    [[nodiscard]] const QString &logFilePath() const { return m_path; }
    // File work has been asked for and has not reported back yet.
    [[nodiscard]] bool isSaving() const { return m_flushPosted || m_reported != m_submitted; }

    // The one place an entry is made: a new id and the current time, put in
    // front; the oldest beyond 50 falls off; the whole history is saved at
    // the end of the turn.
    void log(const AuditRecord &record);
    // Empties the history and deletes the file at the end of the turn.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void entryLogged(); // a new entry is first; the list may have lost its last
    void cleared();
    void entriesChanged(); // after either of the above
    void persistenceErrorChanged();
    void savingFinished(); // every file operation asked for so far has reported

private:
    void scheduleSave();
    void flush();
    void report(quint64 sequence, bool removal, bool succeeded);
    void setPersistenceError(std::optional<QString> message);

    QString m_path;
    QList<AuditEntry> m_entries;
    std::optional<QString> m_persistenceError;
    bool m_flushPosted = false; // a snapshot of this turn's changes is due
    quint64 m_submitted = 0;
    quint64 m_reported = 0;
    std::unique_ptr<AuditWriter> m_writer;
};
