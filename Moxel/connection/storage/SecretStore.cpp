// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/SecretStore.h"

#include "connection/storage/LibsecretSecretStore.h"

SecretStore::~SecretStore() = default;

SecretStore &SecretStore::system()
{
    static LibsecretSecretStore store;
    return store;
}
