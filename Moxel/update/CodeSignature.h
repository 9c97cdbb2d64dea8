// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A bundle's code signature: the file "CodeSignature" at the bundle's top,
// holding the publisher's Ed25519 public key and a signature over the
// bundle's identifier, version and the digest of every other file of the
// tree (paths, modes and contents). The publisher is the key itself;
// "the same developer" means the same 32 bytes.
struct CodeSignature {
    static constexpr char fileName[] = "CodeSignature";
    static constexpr char messageHeader[] = "moxel-codesign v1";

    QByteArray publicKey;
    QByteArray signature;

    // The signed bytes: four lines, each ended by a line feed: the header,
    // the identifier, the version and the tree digest in lower-case hex.
    [[nodiscard]] static QByteArray message(const QString &identifier, const QString &version,
                                            const QByteArray &treeDigest);

    // The bundle's signature file; nothing when missing, a link, too large
    // or not of its form.
    [[nodiscard]] static std::optional<CodeSignature> read(const QString &bundlePath);

    // The file's content.
    [[nodiscard]] QByteArray toJson() const;
};
