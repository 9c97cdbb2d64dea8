// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HAAPIError.h"
#include "connection/storage/FileError.h"
#include "model/ScriptCommand.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

class InMemorySecretStore;
class PreferenceStore;
class SecretStore;

// What Moxel keeps about its one server between launches, outside the
// settings: the server address, the access token (only ever in the system
// keyring, one item per server address), and the lists the user edits by hand
// in ~/.config/moxel/config.json. It also moves tokens left by older versions
// (config.json's "token", the "moxel_ha_token_backup" setting, the keyring
// account "ha_long_lived_token") into the current item.
//
// Stateless apart from three process-wide values (lastError, the isolation
// switch and the isolated token table). Keyring and file calls block, up to
// the D-Bus time-out on a hung keyring, so the app makes them one at a time on
// a worker thread of their own, never on the main thread.
namespace KeychainHelper {

// The keyring item's "service" attribute: the application's identifier.
inline constexpr char keychainService[] = "app.moxel.Moxel";
// The account of a server's token is this prefix followed by its address.
inline constexpr char tokenAccountPrefix[] = "ha_token:";
// The one account under which an older version kept its token.
inline constexpr char legacyTokenAccount[] = "ha_long_lived_token";
// Where a Home Assistant server usually answers on a home network.
inline constexpr char defaultServerURL[] = "http://homeassistant.local:8123";
// Preference keys.
inline constexpr char serverURLKey[] = "moxel_ha_server_url";
inline constexpr char tokenBackupKey[] = "moxel_ha_token_backup";

// The keyring could not be used; `status` is the keyring's error number.
struct StorageError {
    qint32 status = 0;

    // "Couldn't access the system keyring (status)." in the current language.
    [[nodiscard]] QString errorDescription() const;

    friend bool operator==(const StorageError &, const StorageError &) = default;
};

// The first failure of saveConnection: an address that fails the URL rule
// (HAAPIError::invalidURL), the keyring, or a file.
struct SaveError {
    std::variant<HAAPIError, StorageError, FileError> error;

    [[nodiscard]] QString errorDescription() const;

    friend bool operator==(const SaveError &, const SaveError &) = default;
};

// The server address to use: config.json's "server_url" (trimmed) when it is a
// non-empty text, else the "moxel_ha_server_url" setting, else
// defaultServerURL. Never empty.
[[nodiscard]] QString serverURLString();

// The current server's token, after moving any older copy into the keyring.
// "" when there is none or when it cannot be read; then lastError() says why
// (and is cleared otherwise).
[[nodiscard]] QString loadToken();

// Stores the token (trimmed; an empty one deletes the server's item) under
// the canonical address, writes that address to config.json (dropping an old
// "token" there, keeping every other key) and to the settings, and removes the
// older copies. Stops at the first failure without undoing earlier steps; an
// address that fails the URL rule, and a config.json that is a symbolic link
// the save would not write through, are refused before anything is written.
[[nodiscard]] std::optional<SaveError> saveConnection(const QString &url, const QString &token);

// config.json's lists, read anew on each call. A list that is missing or holds
// anything of another type is empty (scriptCommands: defaultScriptCommands()).
[[nodiscard]] QList<ScriptCommand> scriptCommands();
[[nodiscard]] QStringList ignoredEntitySuffixes();
[[nodiscard]] QStringList stripScenePrefixes();
[[nodiscard]] const QList<ScriptCommand> &defaultScriptCommands();

// The keyring account of a server address: tokenAccountPrefix and the
// canonical address (the text unchanged when it fails the URL rule).
[[nodiscard]] QString account(const QString &serverAddress);

[[nodiscard]] QString configFilePath();

[[nodiscard]] std::optional<QString> lastError();
void setLastError(std::optional<QString> message);
// The failure behind the last loadToken() that gave no token although one
// was stored (absent after a load or save that succeeded), kept as a value
// so that its description can be read again in another language.
[[nodiscard]] std::optional<SaveError> lastFailure();

// While set (the screenshot mode sets it for good), config.json and the
// settings are neither read nor written and tokens live only in
// isolatedTokens(), which starts empty.
[[nodiscard]] bool isIsolatedForTesting();
void setIsolatedForTesting(bool isolated);
[[nodiscard]] InMemorySecretStore &isolatedTokens();

// Where tokens and the two settings go when not isolated. nullptr (the
// default) means the system keyring and PreferenceStore::standard(). The
// objects are not owned and must outlive their use.
void setSecretStore(SecretStore *store);
void setPreferenceStore(PreferenceStore *store);
// The preference store the address goes to: the one set above, else
// PreferenceStore::standard(). The home store keeps its own settings in this
// same object, so settings.json has one owner in the process and neither
// writer replaces the file with a copy that lacks the other's keys.
[[nodiscard]] PreferenceStore &preferenceStore();

} // namespace KeychainHelper
