// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Files that must read as "no JSON object" and survive everything but an
// explicit save: one table for config.json and settings.json alike.
namespace BadJsonFiles {

enum class Kind { Bytes, Folder, Fifo };

// Adds the columns "kind" (a Kind as int) and "content" (the bytes of a
// Kind::Bytes file), and one row per bad file.
void addColumnsAndRows();

// Puts a bad file of that kind at `path`, creating its folders.
[[nodiscard]] bool create(Kind kind, const QString &path, const QByteArray &content);

// True when `path` is still exactly what create() made.
[[nodiscard]] bool isUnchanged(Kind kind, const QString &path, const QByteArray &content);

} // namespace BadJsonFiles
