// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

class QFileDevice;
class QSaveFile;

// Writes the release's files so that no failure goes unseen: every write,
// flush and close is checked, and a failure is told with the file's path and
// the system's reason ("cannot write out/latest.json: No space left on
// device"). Files are written unbuffered: a buffered write that fails only
// when the buffer is flushed loses the system's reason, and QSaveFile then
// commits the file as if it were whole.
namespace FileOutput {

// Empty when the step worked; else what failed and why.
struct Outcome {
    QString error;
    explicit operator bool() const { return error.isEmpty(); }
};

// "cannot write PATH: REASON" and the like.
[[nodiscard]] Outcome failure(const QString &doing, const QString &path, const QString &reason);

// Makes `path` and the folders above it that are missing. `made`, when
// given, gets the folders it made, outermost first.
[[nodiscard]] Outcome makeFolders(const QString &path, QStringList *made = nullptr);

// Writes `content` to `path` (made or truncated) with `permissions`.
[[nodiscard]] Outcome writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions);

// Copies the file `source` to `target` with the source's permissions.
[[nodiscard]] Outcome copyFile(const QString &source, const QString &target);

// Puts `content` at `path` whole or not at all: an earlier file there stays
// as it was unless the new one was written through.
[[nodiscard]] Outcome replaceFile(const QString &path, const QByteArray &content);

// Writes all of `size` bytes to `file` (named `path` in the failure),
// however many system writes that takes.
[[nodiscard]] Outcome writeAll(QFileDevice &file, const QString &path, const char *data, qint64 size);

// Ends a save file opened unbuffered: its content reaches the disk (any
// late failure of the file system shows here) and replaces `path`.
[[nodiscard]] Outcome commit(QSaveFile &file, const QString &path);

} // namespace FileOutput
