// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/FileError.h"

#include <QByteArray>
#include <QString>
#include <optional>

// How Moxel writes its own files under ~/.config/moxel: private from the first
// byte and replaced atomically, so that another user never reads them and a
// crash or a full disk leaves either the old or the new content, never a mix.
// Used for the configuration file, the settings and the history.
namespace AtomicFile {

// Files larger than this are not Moxel's (or not intact) and are not read.
inline constexpr qint64 defaultReadLimit = 8 * 1024 * 1024;

// Creates the folder at `path` with every missing parent. Folders it creates
// are owner-only (0700); folders that exist keep their permissions.
[[nodiscard]] std::optional<FileError> ensureFolder(const QString &path);

// The file a write to `path` replaces. Usually `path` itself; when `path` is
// a symbolic link (dotfile managers keep ~/.config files as links into a
// repository), the file the link points to, so that the content lands where
// the user keeps it and the link stays. A dangling link, or one whose target
// lies in a folder that belongs to another user, is refused: writing there
// would either put a file where the user does not expect it or hand our
// content to someone else.
struct Destination {
    QString path;
    std::optional<FileError> error;
};
[[nodiscard]] Destination destination(const QString &path);

// Replaces the file at destination(path) by `bytes`: its folder is created as
// by ensureFolder, a temporary file is created beside it with mode 0600,
// filled and synced, renamed over it, and the folder is synced. Whatever was
// there before (a file of wider permissions) is replaced by a regular 0600
// file; a symbolic link at `path` is kept and written through. On failure the
// old file is untouched and no temporary file is left behind.
[[nodiscard]] std::optional<FileError> write(const QString &path, const QByteArray &bytes);

// The whole content of the regular file at `path`; absent when there is no
// such file, when it is something else (a folder, a pipe, a device), when it
// cannot be read or when it is larger than `maxBytes`. Never blocks on a pipe.
[[nodiscard]] std::optional<QByteArray> read(const QString &path, qint64 maxBytes = defaultReadLimit);

// Deletes the file at `path`; nothing there counts as done.
[[nodiscard]] std::optional<FileError> remove(const QString &path);

// Renames whatever is at `path` to "<name>.invalid-<UTC time>" beside it
// (with "-2", "-3", ... when that name is taken; an existing file is never
// replaced), so that content Moxel could not read survives its next save.
// Returns the new path.
struct MovedAside {
    std::optional<QString> newPath;
    std::optional<FileError> error;
};
[[nodiscard]] MovedAside moveAside(const QString &path);

} // namespace AtomicFile
