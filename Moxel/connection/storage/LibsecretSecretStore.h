// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/SecretStore.h"

// Secrets in the Secret Service's default collection (the user's login
// keyring, stored encrypted and kept across sessions; never the in-memory
// session collection), under Moxel's own item schema "app.moxel.Token" with
// the attributes "service" and "account". A service or account holding a
// control character is refused before the keyring is asked: libsecret would
// cut it short at a NUL, and so name another item.
//
// The calls are libsecret's synchronous ones: each blocks the calling thread
// for a D-Bus round trip to the keyring daemon. Moxel makes them only at
// start-up and when connection settings are saved.
class LibsecretSecretStore final : public SecretStore
{
public:
    LibsecretSecretStore() = default;

    [[nodiscard]] Lookup read(const QString &service, const QString &account) override;
    [[nodiscard]] std::optional<Failure> write(const QString &service, const QString &account,
                                               const QString &secret) override;
    [[nodiscard]] std::optional<Failure> remove(const QString &service, const QString &account) override;

    // The schema name, the attribute names and the item label, for tests that
    // look at the stored items through libsecret themselves.
    static constexpr char schemaName[] = "app.moxel.Token";
    static constexpr char serviceAttribute[] = "service";
    static constexpr char accountAttribute[] = "account";
    [[nodiscard]] static QString label(const QString &account);
};
