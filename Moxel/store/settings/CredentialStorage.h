// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/KeychainHelper.h"
#include "model/ScriptCommand.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where the store gets the server address, the token and the user's lists
// from, and where it saves a new address and token. The system keyring may
// be locked and waiting for its password, or hung, so every operation
// answers later, through the event loop, and never on the caller's stack.
// Answers come in the order the operations were asked for. An answer whose
// `context` was destroyed meanwhile is dropped.
class CredentialStorage
{
public:
    struct Loaded {
        QString serverURL; // never empty: the default address when none is stored
        QString token; // empty when none is stored or it could not be read
        std::optional<QString> error; // why the token could not be read, for the user
        // The same failure as a value, whose description follows the language.
        std::optional<KeychainHelper::SaveError> failure;
        QList<ScriptCommand> scriptCommands;
        QStringList ignoredSuffixes;
        QStringList stripScenePrefixes;
    };
    using LoadCallback = std::function<void(Loaded)>;
    // Absent on success, else the failure's text for the user.
    using SaveCallback = std::function<void(std::optional<QString> error)>;

    virtual ~CredentialStorage() = default;

    virtual void load(QObject *context, LoadCallback done) = 0;
    // `url` is already normalised; the token is stored trimmed.
    virtual void save(const QString &url, const QString &token, QObject *context, SaveCallback done) = 0;

protected:
    CredentialStorage() = default;
    CredentialStorage(const CredentialStorage &) = delete;
    CredentialStorage &operator=(const CredentialStorage &) = delete;
};
