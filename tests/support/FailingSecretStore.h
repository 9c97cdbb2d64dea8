// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/InMemorySecretStore.h"

#include <QHash>

// A keyring for tests: secrets held in an InMemorySecretStore, with each kind
// of operation, or the reads of one account, made to fail on demand, and a
// count of the reads of each account.
class FailingSecretStore final : public SecretStore
{
public:
    using Key = InMemorySecretStore::Key;

    [[nodiscard]] Lookup read(const QString &service, const QString &account) override;
    [[nodiscard]] std::optional<Failure> write(const QString &service, const QString &account,
                                               const QString &secret) override;
    [[nodiscard]] std::optional<Failure> remove(const QString &service, const QString &account) override;

    [[nodiscard]] const QHash<Key, QString> &items() const { return m_items.items(); }
    void clear() { m_items.clear(); }

    // Every operation of that kind fails with `failure` until it is reset.
    void setReadFailure(std::optional<Failure> failure) { m_readFailure = std::move(failure); }
    void setWriteFailure(std::optional<Failure> failure) { m_writeFailure = std::move(failure); }
    void setRemoveFailure(std::optional<Failure> failure) { m_removeFailure = std::move(failure); }
    // Reads of this one account fail (say, a locked item of an older version)
    // while every other item works.
    void setUnreadableAccount(const QString &account, const Failure &failure);

    // How often each account was read, failed reads included.
    [[nodiscard]] int readCount(const QString &account) const { return m_reads.value(account); }

private:
    InMemorySecretStore m_items;
    std::optional<Failure> m_readFailure;
    std::optional<Failure> m_writeFailure;
    std::optional<Failure> m_removeFailure;
    std::optional<std::pair<QString, Failure>> m_unreadable;
    QHash<QString, int> m_reads;
};
