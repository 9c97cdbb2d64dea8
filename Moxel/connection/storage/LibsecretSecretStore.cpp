// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/LibsecretSecretStore.h"

#include "connection/ConnectionLogging.h"

#include <QLoggingCategory>
#include <QStringDecoder>
#include <libsecret/secret.h>
#include <string.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const SecretSchema *tokenSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{}; // the reserved fields stay zero
        s.name = LibsecretSecretStore::schemaName;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {LibsecretSecretStore::serviceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {LibsecretSecretStore::accountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s; // attributes[2] has a null name: the end of the list
    }();
    return &schema;
}

// Takes ownership of the GError and turns it into a failure; the message
// names the D-Bus or keyring problem, never a secret.
SecretStore::Failure takeFailure(GError *error, const char *operation)
{
    SecretStore::Failure failure;
    failure.code = error ? error->code : -1;
    failure.detail =
        error ? u"%1: %2"_s.arg(QString::fromUtf8(g_quark_to_string(error->domain)), QString::fromUtf8(error->message))
              : u"unknown error"_s;
    qCWarning(lcConnection) << "keyring" << operation << "failed:" << failure.detail;
    if (error)
        g_error_free(error);
    return failure;
}

// libsecret takes attributes as C strings, so one holding a NUL would end
// there and name another item (the token of a shorter address). No control
// character belongs in a service name or an address anyway.
bool holdsControlCharacter(const QString &attribute)
{
    return std::any_of(attribute.cbegin(), attribute.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A failure for attributes refused before the keyring is asked. The log does
// not show them: an account holds the server address.
std::optional<SecretStore::Failure> refusedAttributes(const QString &service, const QString &account,
                                                      const char *operation)
{
    if (!holdsControlCharacter(service) && !holdsControlCharacter(account))
        return std::nullopt;
    qCWarning(lcConnection, "keyring %s refused: an attribute holds a control character", operation);
    return SecretStore::Failure{G_IO_ERROR_INVALID_ARGUMENT, u"an attribute holds a control character"_s};
}

} // namespace

QString LibsecretSecretStore::label(const QString &account)
{
    return u"Moxel: %1"_s.arg(account);
}

SecretStore::Lookup LibsecretSecretStore::read(const QString &service, const QString &account)
{
    if (std::optional<Failure> refused = refusedAttributes(service, account, "lookup"))
        return {std::nullopt, std::move(refused)};
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError *error = nullptr;
    SecretValue *value =
        secret_password_lookup_binary_sync(tokenSchema(), nullptr, &error, serviceAttribute, serviceText.constData(),
                                           accountAttribute, accountText.constData(), nullptr);
    if (error)
        return {std::nullopt, takeFailure(error, "lookup")};
    if (!value)
        return {};

    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString secret = decoder.decode(QByteArrayView(bytes, static_cast<qsizetype>(length)));
    const bool isText = !decoder.hasError();
    secret_value_unref(value);
    if (!isText) {
        qCWarning(lcConnection) << "keyring item is not UTF-8 text; ignoring it";
        return {};
    }
    return {std::move(secret), std::nullopt};
}

std::optional<SecretStore::Failure> LibsecretSecretStore::write(const QString &service, const QString &account,
                                                                const QString &secret)
{
    if (std::optional<Failure> refused = refusedAttributes(service, account, "store"))
        return refused;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray labelText = label(account).toUtf8();
    QByteArray secretText = secret.toUtf8();
    // With its length, so that every byte is stored: as a C string the secret
    // would end at its first null character. libsecret keeps its copy in
    // memory that is wiped when freed.
    SecretValue *value = secret_value_new(secretText.constData(), secretText.size(), "text/plain");
    explicit_bzero(secretText.data(), static_cast<size_t>(secretText.size()));
    GError *error = nullptr;
    // Storing into the default collection replaces an item with the same
    // attributes, so this both creates and updates.
    const gboolean stored = secret_password_store_binary_sync(
        tokenSchema(), SECRET_COLLECTION_DEFAULT, labelText.constData(), value, nullptr, &error, serviceAttribute,
        serviceText.constData(), accountAttribute, accountText.constData(), nullptr);
    secret_value_unref(value);
    if (error || !stored)
        return takeFailure(error, "store");
    return std::nullopt;
}

std::optional<SecretStore::Failure> LibsecretSecretStore::remove(const QString &service, const QString &account)
{
    if (std::optional<Failure> refused = refusedAttributes(service, account, "clear"))
        return refused;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError *error = nullptr;
    // FALSE without an error means there was no such item: that is success.
    secret_password_clear_sync(tokenSchema(), nullptr, &error, serviceAttribute, serviceText.constData(),
                               accountAttribute, accountText.constData(), nullptr);
    if (error)
        return takeFailure(error, "clear");
    return std::nullopt;
}
