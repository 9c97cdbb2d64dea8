// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/InMemorySecretStore.h"

// Finds secrets by the exact pair of service and account. A missing pair gives neither a secret
// nor a failure, so callers can tell it from a stored empty secret.
SecretStore::Lookup InMemorySecretStore::read(const QString &service, const QString &account)
{
    const auto found = m_items.constFind(Key(service, account));
    if (found == m_items.constEnd())
        return {};
    return {*found, std::nullopt};
}

std::optional<SecretStore::Failure> InMemorySecretStore::write(const QString &service, const QString &account,
                                                               const QString &secret)
{
    // Replaces the secret when the pair already exists.
    m_items.insert(Key(service, account), secret);
    return std::nullopt;
}

std::optional<SecretStore::Failure> InMemorySecretStore::remove(const QString &service, const QString &account)
{
    // An absent pair also counts as success.
    m_items.remove(Key(service, account));
    return std::nullopt;
}
