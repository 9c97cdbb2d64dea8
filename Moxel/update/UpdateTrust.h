// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/UpdateResult.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Who may publish a release: the holder of the feed's signing key. A release
// is trusted only when its signature verifies over the signed update
// message, which names the application, version, archive, digest and size.
namespace UpdateTrust {

// The first line of every signed update message.
inline constexpr char messageHeader[] = "moxel-update v1";

// The key bytes when they are present, 32 long and a valid Ed25519 key.
[[nodiscard]] std::optional<QByteArray> publicKey(const std::optional<QByteArray> &bytes);

// True when the settings carry a feed key (strict Base64 of a valid key):
// whether in-app installation may be offered at all.
[[nodiscard]] bool isConfigured(const UpdateSettings &settings);

// The exact bytes a release's signature covers: six lines, each ended by a
// line feed. Fails with the update-signature error when a field is not of
// its form (the version must be three numbers, the digest lower-case hex,
// the size positive).
[[nodiscard]] UpdateResult<QByteArray> message(const QString &app, const QString &version, const QString &name,
                                               const std::optional<QString> &sha256, std::optional<qint64> size);

} // namespace UpdateTrust
