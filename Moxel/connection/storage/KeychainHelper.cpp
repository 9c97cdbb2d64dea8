// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/KeychainHelper.h"

#include "connection/ConnectionLogging.h"
#include "connection/client/HomeAssistantURL.h"
#include "connection/storage/AtomicFile.h"
#include "connection/storage/ConfigLocation.h"
#include "connection/storage/InMemorySecretStore.h"
#include "connection/storage/JsonObjectFile.h"
#include "connection/storage/PreferenceStore.h"
#include "connection/storage/SecretStore.h"
#include "model/HAJson.h"
#include "model/L10n.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace KeychainHelper {

namespace {

std::optional<QString> g_lastError;
std::optional<SaveError> g_lastFailure;
bool g_isolated = false;
SecretStore *g_secretStore = nullptr;
PreferenceStore *g_preferences = nullptr;

const QString kServerURL = u"server_url"_s;
const QString kToken = u"token"_s;

QString service()
{
    return QString::fromLatin1(keychainService);
}

SecretStore &secrets()
{
    if (g_isolated)
        return isolatedTokens();
    return g_secretStore ? *g_secretStore : SecretStore::system();
}

// Why a save would not write the configuration file, found before anything
// is written: a symbolic link to nothing or into another user's folder.
std::optional<FileError> configFileRefusal()
{
    if (g_isolated)
        return std::nullopt;
    return AtomicFile::destination(configFilePath()).error;
}

std::optional<QJsonObject> readConfigFile()
{
    if (g_isolated)
        return std::nullopt;
    const QString path = configFilePath();
    JsonObjectFile::Contents contents = JsonObjectFile::load(path);
    if (contents.state == JsonObjectFile::State::Invalid) {
        // The file is read several times at every start; say once why its
        // address and lists are ignored, and what a save will do with it.
        static QString reported;
        if (reported != path) {
            reported = path;
            if (configFileRefusal())
                qCWarning(lcConnection) << "the configuration file" << path
                                        << "is a symbolic link that saves do not write through; it is ignored "
                                           "and left as it is";
            else
                qCWarning(lcConnection)
                    << "the configuration file" << path
                    << "is unreadable (not a JSON object); it is ignored and kept aside at the next save";
        }
    }
    if (contents.state != JsonObjectFile::State::Valid)
        return std::nullopt;
    return std::move(contents.object);
}

std::optional<FileError> writeConfigFile(const QString &serverURL)
{
    if (g_isolated)
        return std::nullopt;
    // Start from what is there, so hand-written keys survive; a file that is
    // not a JSON object is kept aside by the save and replaced.
    QJsonObject object = readConfigFile().value_or(QJsonObject());
    object.insert(kServerURL, serverURL);
    object.remove(kToken);
    return JsonObjectFile::save(configFilePath(), object, QJsonDocument::Indented);
}

struct TokenRead {
    std::optional<QString> token;
    std::optional<StorageError> error;
};

TokenRead readToken(const QString &account)
{
    SecretStore::Lookup lookup = secrets().read(service(), account);
    if (lookup.failure)
        return {std::nullopt, StorageError{lookup.failure->code}};
    return {std::move(lookup.secret), std::nullopt};
}

std::optional<StorageError> saveToken(const QString &token, const std::optional<QString> &server)
{
    const QString tokenAccount = account(server.value_or(serverURLString()));
    const QString trimmed = token.trimmed();

    // In isolation even an empty token is stored, as an empty text.
    std::optional<SecretStore::Failure> failure;
    if (g_isolated || !trimmed.isEmpty())
        failure = secrets().write(service(), tokenAccount, trimmed);
    else
        failure = secrets().remove(service(), tokenAccount);
    if (failure)
        return StorageError{failure->code};
    return std::nullopt;
}

QStringList textList(QStringView key)
{
    const std::optional<QJsonObject> config = readConfigFile();
    return config ? HAJson::textList(*config, key).value_or(QStringList()) : QStringList();
}

} // namespace

QString StorageError::errorDescription() const
{
    return L10n::t(u"Não foi possível acessar o chaveiro do sistema"_s, u"Couldn't access the system keyring"_s) +
           u" (%1)."_s.arg(status);
}

QString SaveError::errorDescription() const
{
    return std::visit([](const auto &e) { return e.errorDescription(); }, error);
}

QString serverURLString()
{
    if (const std::optional<QJsonObject> config = readConfigFile()) {
        const QString trimmed = HAJson::text(*config, kServerURL).value_or(QString()).trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    if (!g_isolated) {
        const std::optional<QString> saved = preferenceStore().stringValue(QString::fromLatin1(serverURLKey));
        if (saved && !saved->trimmed().isEmpty())
            return *saved;
    }
    return QString::fromLatin1(defaultServerURL);
}

QString account(const QString &serverAddress)
{
    return QString::fromLatin1(tokenAccountPrefix) +
           HomeAssistantURL::normalized(serverAddress).value_or(serverAddress);
}

QString configFilePath()
{
    return ConfigLocation::configFile();
}

QString loadToken()
{
    const auto fail = [](SaveError failure) {
        g_lastError = failure.errorDescription();
        g_lastFailure = std::move(failure);
        return QString();
    };
    const auto succeed = [](QString token) {
        g_lastError.reset();
        g_lastFailure.reset();
        return token;
    };

    const QString address = serverURLString();
    const TokenRead current = readToken(account(address));
    if (current.error)
        return fail(SaveError{*current.error});

    // The older places are searched on every load, also when a current token
    // exists, so that no copy outside the keyring is left behind.
    std::optional<QString> legacy;
    if (const std::optional<QJsonObject> config = readConfigFile())
        legacy = HAJson::text(*config, kToken);
    if (!legacy && !g_isolated)
        legacy = preferenceStore().stringValue(QString::fromLatin1(tokenBackupKey));
    if (!legacy) {
        const TokenRead old = readToken(QString::fromLatin1(legacyTokenAccount));
        if (old.error)
            return fail(SaveError{*old.error});
        legacy = old.token;
    }

    const std::optional<QString> token = current.token ? current.token : legacy;
    if (!token || token->isEmpty())
        return succeed({});
    if (!legacy)
        return succeed(*token);
    if (std::optional<SaveError> error = saveConnection(address, *token))
        return fail(std::move(*error));
    return succeed(*token);
}

std::optional<SaveError> saveConnection(const QString &url, const QString &token)
{
    const std::optional<QString> canonical = HomeAssistantURL::normalized(url);
    if (!canonical)
        return SaveError{HAAPIError(HAAPIError::Kind::InvalidURL)};

    // A configuration file that a save would refuse is found before the
    // keyring is touched: the save then changes nothing at all, and a token
    // found in an older place stays there, the one copy.
    if (std::optional<FileError> refusal = configFileRefusal())
        return SaveError{std::move(*refusal)};
    if (const std::optional<StorageError> error = saveToken(token, canonical))
        return SaveError{*error};
    if (std::optional<FileError> error = writeConfigFile(*canonical))
        return SaveError{std::move(*error)};

    if (!g_isolated) {
        PreferenceStore &prefs = preferenceStore();
        std::optional<FileError> settingsError = prefs.setValue(QString::fromLatin1(serverURLKey), *canonical);
        std::optional<FileError> removalError = prefs.remove(QString::fromLatin1(tokenBackupKey));
        // A legacy item that cannot be deleted is found and migrated again at
        // the next load.
        (void)secrets().remove(service(), QString::fromLatin1(legacyTokenAccount));
        // Unlike a lost address, an old token copy that stays on disk in the
        // settings file must not pass silently.
        if (settingsError)
            return SaveError{std::move(*settingsError)};
        if (removalError)
            return SaveError{std::move(*removalError)};
    }

    g_lastError.reset();
    g_lastFailure.reset();
    return std::nullopt;
}

QList<ScriptCommand> scriptCommands()
{
    const std::optional<QJsonObject> config = readConfigFile();
    const std::optional<QJsonArray> elements = config ? HAJson::array(*config, u"script_commands") : std::nullopt;
    if (!elements)
        return defaultScriptCommands();
    // One element that is not an object discards the whole list.
    QList<QJsonObject> entries;
    for (const QJsonValue &element : *elements) {
        const std::optional<QJsonObject> entry = HAJson::object(element);
        if (!entry)
            return defaultScriptCommands();
        entries.append(*entry);
    }

    QList<ScriptCommand> commands;
    for (const QJsonObject &entry : std::as_const(entries)) {
        const std::optional<QString> entityId = HAJson::text(entry, u"entity_id");
        if (!entityId || !entityId->startsWith("script."_L1))
            continue;
        commands.append(ScriptCommand{
            *entityId,
            HAJson::text(entry, u"name").value_or(*entityId),
            HAJson::text(entry, u"icon").value_or(u"play.fill"_s),
            HAJson::text(entry, u"room"),
        });
    }
    return commands;
}

QStringList ignoredEntitySuffixes()
{
    return textList(u"ignored_entity_suffixes");
}

QStringList stripScenePrefixes()
{
    return textList(u"strip_scene_prefixes");
}

const QList<ScriptCommand> &defaultScriptCommands()
{
    static const QList<ScriptCommand> none;
    return none;
}

std::optional<QString> lastError()
{
    return g_lastError;
}

void setLastError(std::optional<QString> message)
{
    g_lastError = std::move(message);
}

std::optional<SaveError> lastFailure()
{
    return g_lastFailure;
}

bool isIsolatedForTesting()
{
    return g_isolated;
}

void setIsolatedForTesting(bool isolated)
{
    g_isolated = isolated;
}

InMemorySecretStore &isolatedTokens()
{
    static InMemorySecretStore tokens;
    return tokens;
}

void setSecretStore(SecretStore *store)
{
    g_secretStore = store;
}

void setPreferenceStore(PreferenceStore *store)
{
    g_preferences = store;
}

PreferenceStore &preferenceStore()
{
    return g_preferences ? *g_preferences : PreferenceStore::standard();
}

} // namespace KeychainHelper
