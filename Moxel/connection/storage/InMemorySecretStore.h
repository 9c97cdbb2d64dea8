// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/SecretStore.h"

#include <QHash>
#include <QPair>

// Secrets held in memory for the life of the object: the token table of the
// isolated screenshot mode. Every operation succeeds.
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

private:
    QHash<Key, QString> m_items;
};
