// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/UpdateResult.h"

#include <QString>

// Reads and unpacks the release archive in-process. Nothing the archive
// declares about itself is trusted: entries are counted while they are read,
// and sizes are the bytes that actually come out of decompression, per entry
// and in total. Only regular files and folders under "Moxel.app/" (and the
// "__MACOSX/" folder some zip tools add) are accepted.
namespace UpdateArchive {

struct Limits {
    qint64 maxExpandedBytes = 524'288'000;
    // an archive must have fewer entries than this
    int maxEntries = 20'000;
};

// Reads every entry and all of its content without writing anything; fails
// with the first rule the archive breaks.
[[nodiscard]] UpdateResult<void> inspect(const QString &archivePath, const Limits &limits);

// Unpacks the archive into `destination`, an existing empty folder, with the
// same checks. Every file is created relative to its folder's descriptor with
// O_NOFOLLOW | O_EXCL, so nothing is written outside or twice; setuid and
// setgid bits never reach the disk.
[[nodiscard]] UpdateResult<void> extract(const QString &archivePath, const QString &destination, const Limits &limits);

} // namespace UpdateArchive
