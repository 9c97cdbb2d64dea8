// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FailingSecretStore.h"

// Looks for an injected failure before handing a call to the in-memory store, so a failed write or
// removal leaves the secrets as they were. Reads are counted ahead of that check.
SecretStore::Lookup FailingSecretStore::read(const QString &service, const QString &account)
{
    ++m_reads[account];
    if (m_readFailure)
        return {std::nullopt, m_readFailure};
    // Compares the account alone, so it fails under every service. A general read failure takes
    // precedence.
    if (m_unreadable && m_unreadable->first == account)
        return {std::nullopt, m_unreadable->second};
    return m_items.read(service, account);
}

std::optional<SecretStore::Failure> FailingSecretStore::write(const QString &service, const QString &account,
                                                              const QString &secret)
{
    if (m_writeFailure)
        return m_writeFailure;
    return m_items.write(service, account, secret);
}

std::optional<SecretStore::Failure> FailingSecretStore::remove(const QString &service, const QString &account)
{
    if (m_removeFailure)
        return m_removeFailure;
    return m_items.remove(service, account);
}

void FailingSecretStore::setUnreadableAccount(const QString &account, const Failure &failure)
{
    // Holds one account at a time; a second call replaces the first.
    m_unreadable = std::pair(account, failure);
}
