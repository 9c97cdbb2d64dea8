// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/UpdateResult.h"

#include <QByteArray>
#include <QString>

// One SHA-256 over a bundle's whole file tree: for every entry, in byte order
// of its path, the record path NUL permissions NUL kind NUL size NUL (kind
// "D" or "F", permissions and size in decimal), then a file's content.
// Symbolic links, special files, setuid or setgid bits, 20,000 entries or
// more, or more than 500 MiB of content make the tree unacceptable.
namespace BundleTree {

inline constexpr int maxEntries = 20'000;
inline constexpr qint64 maxContentBytes = 524'288'000;

// The digest of everything under `root`; `skipTopLevel` names one entry
// directly under the root that is left out (the signature file when the
// signed content is digested).
[[nodiscard]] UpdateResult<QByteArray> digest(const QString &root, const QString &skipTopLevel = {});

} // namespace BundleTree
