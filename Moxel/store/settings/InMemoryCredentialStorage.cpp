// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/settings/InMemoryCredentialStorage.h"

#include "connection/storage/KeychainHelper.h"

#include <QMetaObject>

InMemoryCredentialStorage::InMemoryCredentialStorage()
{
    m_held.serverURL = QString::fromLatin1(KeychainHelper::defaultServerURL);
}

// A queued call on `context` is dropped when the context goes first.
void InMemoryCredentialStorage::load(QObject *context, LoadCallback done)
{
    QMetaObject::invokeMethod(
        context, [loaded = m_held, done = std::move(done)] { done(loaded); }, Qt::QueuedConnection);
}

void InMemoryCredentialStorage::save(const QString &url, const QString &token, QObject *context, SaveCallback done)
{
    m_held.serverURL = url;
    m_held.token = token.trimmed();
    QMetaObject::invokeMethod(
        context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
}
