// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/SecretStore.h"

#include <QHash>
#include <QPair>

// Secrets held in memory for the life of the object: the token table of the
// isolated screenshot mode, and the keyring of unit tests, which can make
// each kind of operation fail.
class InMemorySecretStore final : public SecretStore
{
public:
    using Key = QPair<QString, QString>; // service, account

    [[nodiscard]] Lookup read(const QString &service, const QString &account) override;
    [[nodiscard]] std::optional<Failure> write(const QString &service, const QString &account,
                                               const QString &secret) override;
    [[nodiscard]] std::optional<Failure> remove(const QString &service, const QString &account) override;

    [[nodiscard]] const QHash<Key, QString> &items() const { return m_items; }
    void clear() { m_items.clear(); }

    void setReadFailure(std::optional<Failure> failure) { m_readFailure = std::move(failure); }
    void setWriteFailure(std::optional<Failure> failure) { m_writeFailure = std::move(failure); }
    void setRemoveFailure(std::optional<Failure> failure) { m_removeFailure = std::move(failure); }

private:
    QHash<Key, QString> m_items;
    std::optional<Failure> m_readFailure;
    std::optional<Failure> m_writeFailure;
    std::optional<Failure> m_removeFailure;
};
