// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// An Ed25519 private key that signs releases: the feed key or the publisher's
// code-signing key. Made fresh (tests) or read from a PEM file the
// maintainer keeps outside the tree.
class SigningKey
{
public:
    [[nodiscard]] static SigningKey generate();
    // PKCS#8 PEM; nothing when the file is unreadable or not an Ed25519 key.
    [[nodiscard]] static std::optional<SigningKey> fromPem(const QByteArray &pem);

    SigningKey(SigningKey &&) noexcept;
    SigningKey &operator=(SigningKey &&) noexcept;
    ~SigningKey();

    [[nodiscard]] QByteArray publicKey() const;
    [[nodiscard]] QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }
    [[nodiscard]] QByteArray sign(const QByteArray &message) const;
    [[nodiscard]] QByteArray toPem() const;

private:
    struct Key;
    explicit SigningKey(std::unique_ptr<Key> key);
    std::unique_ptr<Key> m_key;
};
