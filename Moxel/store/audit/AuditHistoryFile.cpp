// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/audit/AuditHistoryFile.h"

#include "connection/storage/AtomicFile.h"
#include "store/StoreLogging.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>

namespace {

// Turns the command history into JSON and back, and guards the path it is stored at. Both save and
// remove first load what is there: a file that loads as Invalid is moved aside, and the write or
// deletion follows only if that move succeeds. If it fails, its error is returned and nothing
// further is tried.
bool somethingAt(const QString &path)
{
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // something here.
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Moves a file that is not the history out of the way; absent when there was
// nothing to move.
std::optional<FileError> keepIfForeign(const QString &path)
{
    if (AuditHistoryFile::load(path).state != AuditHistoryFile::State::Invalid)
        return std::nullopt;
    const AtomicFile::MovedAside moved = AtomicFile::moveAside(path);
    if (moved.error)
        return moved.error;
    qCWarning(lcStore) << "kept the unreadable history file" << path << "as" << *moved.newPath;
    return std::nullopt;
}

} // namespace

namespace AuditHistoryFile {

QByteArray encode(const QList<AuditEntry> &entries)
{
    QJsonArray array;
    for (const AuditEntry &entry : entries)
        array.append(entry.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<AuditEntry>> decode(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // An empty list is stored as "[]" and reads back as valid, while zero bytes are a parse error.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<AuditEntry> entries;
    entries.reserve(array.size());
    for (const QJsonValue &element : array) {
        // One bad element rejects the whole array: of three entries with a mistyped second, none
        // is returned. A shortened list would count as Valid, and the next save would overwrite
        // the rest.
        std::optional<AuditEntry> entry = AuditEntry::fromJson(element);
        if (!entry)
            return std::nullopt;
        entries.append(std::move(*entry));
    }
    return entries;
}

Contents load(const QString &path)
{
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return {somethingAt(path) ? State::Invalid : State::Missing, {}};
    std::optional<QList<AuditEntry>> entries = decode(*bytes);
    if (!entries)
        return {State::Invalid, {}};
    return {State::Valid, std::move(*entries)};
}

std::optional<FileError> save(const QString &path, const QList<AuditEntry> &entries)
{
    // The check and the write below both use the path given here, so they concern the same file.
    const AtomicFile::Destination destination = AtomicFile::destination(path);
    if (destination.error)
        return destination.error;
    if (std::optional<FileError> error = keepIfForeign(destination.path))
        return error;
    return AtomicFile::write(destination.path, encode(entries));
}

std::optional<FileError> remove(const QString &path)
{
    if (std::optional<FileError> error = keepIfForeign(path))
        return error;
    return AtomicFile::remove(path);
}

} // namespace AuditHistoryFile
