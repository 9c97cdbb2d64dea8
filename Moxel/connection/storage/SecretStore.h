// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <optional>

// Where tokens are kept: one secret text per service and account. The
// application uses the system keyring (system()); the screenshot mode uses
// an InMemorySecretStore. There is deliberately no store that writes
// secrets to a plain file.
class SecretStore
{
public:
    // Why the store could not be used. `code` is the backend's status number
    // (shown to the user); `detail` explains it for the log and never holds
    // a secret.
    struct Failure {
        qint32 code = 0;
        QString detail;

        friend bool operator==(const Failure &, const Failure &) = default;
    };

    // Either a secret (absent when there is no item, or when its content is
    // not UTF-8 text) or a failure.
    struct Lookup {
        std::optional<QString> secret;
        std::optional<Failure> failure;
    };

    virtual ~SecretStore();

    [[nodiscard]] virtual Lookup read(const QString &service, const QString &account) = 0;
    // Creates the item or replaces its secret.
    [[nodiscard]] virtual std::optional<Failure> write(const QString &service, const QString &account,
                                                       const QString &secret) = 0;
    // Deleting an item that does not exist succeeds.
    [[nodiscard]] virtual std::optional<Failure> remove(const QString &service, const QString &account) = 0;

    // The Secret Service of the desktop session (gnome-keyring, KWallet,
    // KeePassXC ...), reached through libsecret.
    [[nodiscard]] static SecretStore &system();

protected:
    SecretStore() = default;
    SecretStore(const SecretStore &) = delete;
    SecretStore &operator=(const SecretStore &) = delete;
};
