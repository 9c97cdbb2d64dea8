// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/settings/CredentialStorage.h"

// Address and token held in memory for the life of the object, never in the
// keyring nor in a file: the screenshot preview's storage. Loads answer with
// what is held (the default address and no token at first), saves replace
// it; both answer on a later turn of the event loop, as the keyring does.
class InMemoryCredentialStorage final : public CredentialStorage
{
public:
    InMemoryCredentialStorage();

    void load(QObject *context, LoadCallback done) override;
    void save(const QString &url, const QString &token, QObject *context, SaveCallback done) override;

    [[nodiscard]] const Loaded &held() const { return m_held; }

private:
    Loaded m_held;
};
