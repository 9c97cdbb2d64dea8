// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/FileError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <optional>

// A file that holds one JSON object, such as config.json and settings.json.
// Anything else found there (broken or truncated JSON, a raw control
// character inside a text, bytes that are not UTF-8, an array, a pipe) reads
// as no object, and is kept under a new name
// beside the file before a save replaces it, so a hand-edited file with a
// typo is never silently lost.
namespace JsonObjectFile {

enum class State {
    Missing, // nothing at the path
    Invalid, // something is there, but not a readable JSON object
    Valid,
};

struct Contents {
    State state = State::Missing;
    QJsonObject object; // empty unless valid
};

[[nodiscard]] Contents load(const QString &path);

// Writes `object` atomically with mode 0600, creating missing folders with
// mode 0700. When the path holds something that is not a readable JSON object,
// that is first moved aside (see AtomicFile::moveAside).
[[nodiscard]] std::optional<FileError> save(const QString &path, const QJsonObject &object,
                                            QJsonDocument::JsonFormat format);

} // namespace JsonObjectFile
