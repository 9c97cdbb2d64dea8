// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/settings/KeyringCredentialStorage.h"

#include "connection/storage/KeychainHelper.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Hands the future's value to `done` on the context's thread, unless the
// context is gone by then.
template <typename T> void answer(QFuture<T> future, QObject *context, std::function<void(T)> done)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher, [watcher, done = std::move(done)] {
        T value = watcher->result();
        watcher->deleteLater();
        if (done)
            done(std::move(value));
    });
    watcher->setFuture(std::move(future));
}

} // namespace

KeyringCredentialStorage::KeyringCredentialStorage() : m_worker(new QThreadPool)
{
    m_worker->setMaxThreadCount(1); // one keyring call at a time, in order
    m_worker->setExpiryTimeout(-1);
}

KeyringCredentialStorage::~KeyringCredentialStorage()
{
    // A hung keyring must not hang the application's exit: a pool that is
    // still busy is left to finish on its own; its jobs hold nothing of ours.
    if (m_worker->activeThreadCount() == 0) {
        delete m_worker;
        return;
    }
    m_worker->clear();
}

void KeyringCredentialStorage::load(QObject *context, LoadCallback done)
{
    QFuture<Loaded> future = QtConcurrent::run(m_worker, [] {
        Loaded loaded;
        loaded.serverURL = KeychainHelper::serverURLString();
        loaded.token = KeychainHelper::loadToken();
        loaded.error = KeychainHelper::lastError();
        loaded.failure = KeychainHelper::lastFailure();
        loaded.scriptCommands = KeychainHelper::scriptCommands();
        loaded.ignoredSuffixes = KeychainHelper::ignoredEntitySuffixes();
        loaded.stripScenePrefixes = KeychainHelper::stripScenePrefixes();
        return loaded;
    });
    answer<Loaded>(std::move(future), context, std::move(done));
}

void KeyringCredentialStorage::save(const QString &url, const QString &token, QObject *context, SaveCallback done)
{
    QFuture<std::optional<QString>> future = QtConcurrent::run(m_worker, [url, token]() -> std::optional<QString> {
        const std::optional<KeychainHelper::SaveError> error = KeychainHelper::saveConnection(url, token);
        if (!error)
            return std::nullopt;
        return error->errorDescription();
    });
    answer<std::optional<QString>>(std::move(future), context, std::move(done));
}
