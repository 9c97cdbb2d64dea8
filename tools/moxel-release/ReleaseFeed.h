// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SigningKey.h"

#include <QByteArray>
#include <QString>

// The feed document ("latest.json") that announces one release, with the
// archive's signature made by the feed key.
namespace ReleaseFeed {

struct Entry {
    QString version;
    QString pageURL;
    QString notes;
    QString archiveURL;
    qint64 size = 0;
    QString sha256;
    QString signature;
};

// Base64 of the feed signature over the release's signed update message.
// Empty when a field is not of the form the message allows.
[[nodiscard]] QString sign(const SigningKey &feedKey, const QString &version, const QString &sha256, qint64 size);

// The JSON document of one release with its one Linux asset.
[[nodiscard]] QByteArray document(const Entry &entry);

// Lower-case hex SHA-256 of a file, read in chunks; empty when unreadable.
[[nodiscard]] QString fileDigest(const QString &path);

} // namespace ReleaseFeed
