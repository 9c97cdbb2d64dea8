// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Ed25519 verification (RFC 8032) and the strict Base64 the feed and the code
// signature use, on OpenSSL.
namespace Ed25519 {

inline constexpr qsizetype publicKeySize = 32;
inline constexpr qsizetype signatureSize = 64;

// True when the bytes are 32 long and OpenSSL takes them as a public key.
[[nodiscard]] bool isPublicKey(const QByteArray &key);

// True only when `signature` is a valid signature of `message` by `key`.
[[nodiscard]] bool verify(const QByteArray &key, const QByteArray &message, const QByteArray &signature);

// Standard Base64 with padding; any other character, white space included,
// gives nothing.
[[nodiscard]] std::optional<QByteArray> decodeStrictBase64(const QString &text);

} // namespace Ed25519
