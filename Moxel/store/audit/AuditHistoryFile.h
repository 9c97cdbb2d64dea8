// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/FileError.h"
#include "store/audit/AuditEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The history file, audit.json: one compact JSON array of entries, newest
// first. Anything else found at its path (broken JSON, an entry with a
// missing or mistyped key, another program's file) is not the history: it
// reads as an empty history and is kept under a new name beside the file
// before the history is saved or cleared, never overwritten or deleted.
namespace AuditHistoryFile {

enum class State {
    Missing, // nothing at the path
    Invalid, // something is there, but not a readable history
    Valid,
};

struct Contents {
    State state = State::Missing;
    QList<AuditEntry> entries; // empty unless valid; as many as the file holds
};

[[nodiscard]] QByteArray encode(const QList<AuditEntry> &entries);
// Absent unless `bytes` are a JSON array of valid entries.
[[nodiscard]] std::optional<QList<AuditEntry>> decode(const QByteArray &bytes);

[[nodiscard]] Contents load(const QString &path);

// Writes the entries atomically, the file 0600 and missing folders 0700 from
// their creation. Whatever is there and is not a history is moved aside first.
[[nodiscard]] std::optional<FileError> save(const QString &path, const QList<AuditEntry> &entries);

// Deletes the history. Something there that is not a history is moved aside
// instead; nothing there counts as done.
[[nodiscard]] std::optional<FileError> remove(const QString &path);

} // namespace AuditHistoryFile
