// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/settings/CredentialStorage.h"

class QThreadPool;

// The application's credential storage: KeychainHelper's reads and writes
// (system keyring, config.json and the address setting), run one at a time
// on a worker thread of their own, so that a keyring waiting for its
// password never holds up the event loop, nor the thread pool the store maps
// states on.
class KeyringCredentialStorage final : public CredentialStorage
{
public:
    KeyringCredentialStorage();
    // Does not wait for a keyring call that is still running: its answer is
    // dropped and the worker ends when the call returns.
    ~KeyringCredentialStorage() override;

    void load(QObject *context, LoadCallback done) override;
    void save(const QString &url, const QString &token, QObject *context, SaveCallback done) override;

private:
    QThreadPool *m_worker;
};
