// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs inside run-with-keyring.sh: a private session bus with a real, unlocked
// gnome-keyring whose files live under $MOXEL_TEST_ROOT.
#include "JsonText.h"
#include "TempHome.h"
#include "connection/storage/JsonFilePreferenceStore.h"
#include "connection/storage/KeychainHelper.h"
#include "connection/storage/LibsecretSecretStore.h"

#include <QJsonDocument>
#include <QtTest>
#include <libsecret/secret.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Exercises the libsecret-backed secret store, then KeychainHelper on top of it, against a running
// keyring. Values go in through the code under test and are checked in up to three ways: read back
// through the store, looked up with libsecret directly, and searched for as plain bytes in the
// files under the test root. The keyring lasts for the whole run, so each test starts by removing
// the items that tests create, while the home directory and preference store are made anew.
// KeychainHelper keeps its stores and last error in static state, which has to be set before a
// test and detached after it.
const QString kService = QString::fromLatin1(KeychainHelper::keychainService);
const QString kAccount = u"ha_token:http://ha.local:8123"_s;
// Names no address, unlike kAccount. loadToken() is expected to empty this account once it has
// moved the token.
const QString kLegacyAccount = u"ha_long_lived_token"_s;

// Holds copies only, so a result stays valid after the libsecret objects it was read from are
// released.
struct FoundItem {
    QString collectionPath;
    QString itemPath;
    QString label;
    QHash<QString, QString> attributes;
};

// Looks the item up with libsecret itself, in the collection that the
// "default" alias names, and reports where it is and what it carries.
std::optional<FoundItem> findInDefaultCollection(const QString &service, const QString &account)
{
    // Serves both calls below. GLib wants it null on entry, which holds for the second call
    // because the first leaves it untouched on success.
    GError *error = nullptr;
    SecretService *secretService = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!secretService) {
        qWarning("no Secret Service: %s", error ? error->message : "?");
        g_clear_error(&error);
        return std::nullopt;
    }
    // The flag makes libsecret fetch the items along with the collection; without it the list read
    // below would have nothing to offer. A null result may come without an error, when the alias
    // names no collection, hence the "?" fallback.
    SecretCollection *collection = secret_collection_for_alias_sync(secretService, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_LOAD_ITEMS, nullptr, &error);
    // Released ahead of the null check, so neither way out has to do it.
    g_object_unref(secretService);
    if (!collection) {
        qWarning("no default collection: %s", error ? error->message : "?");
        g_clear_error(&error);
        return std::nullopt;
    }

    std::optional<FoundItem> found;
    // The caller owns both the list and a reference to each item, so both are given back together
    // after the loop.
    GList *items = secret_collection_get_items(collection);
    for (GList *l = items; l; l = l->next) {
        SecretItem *item = SECRET_ITEM(l->data);
        // Returns a reference to the table, whose strings live only as long as it does. They are
        // copied into Qt strings before the table is released.
        GHashTable *attributes = secret_item_get_attributes(item);
        QHash<QString, QString> copy;
        GHashTableIter iter;
        gpointer key = nullptr;
        gpointer value = nullptr;
        g_hash_table_iter_init(&iter, attributes);
        while (g_hash_table_iter_next(&iter, &key, &value))
            copy.insert(QString::fromUtf8(static_cast<const char *>(key)),
                        QString::fromUtf8(static_cast<const char *>(value)));
        g_hash_table_unref(attributes);
        // Compares both attributes in full, so an item that shares only the service or only the
        // account is passed over. The loop does not stop at a match: if several items matched, the
        // last would be reported.
        if (copy.value(u"service"_s) == service && copy.value(u"account"_s) == account) {
            gchar *label = secret_item_get_label(item);
            // The object paths belong to the proxies and are copied here, before the items and the
            // collection are released. The label is a fresh allocation and is freed separately.
            found = FoundItem{QString::fromUtf8(g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection))),
                              QString::fromUtf8(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item))),
                              QString::fromUtf8(label), copy};
            g_free(label);
        }
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(collection);
    return found;
}

// Empty when the variable is unset, which initTestCase() turns into a failure before a test can
// search the wrong place.
QString testRoot()
{
    return qEnvironmentVariable("MOXEL_TEST_ROOT");
}

} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT

private:
    // Also used to seed and inspect items behind KeychainHelper's back, which reaches the same
    // keyring through its own store.
    LibsecretSecretStore m_keyring;
    std::unique_ptr<TempHome> m_home;
    // Works on a file inside m_home. Declared after it, so it is also destroyed first.
    std::unique_ptr<JsonFilePreferenceStore> m_prefs;

    // An absent item and a failed read both give nullopt; the logged warning is what tells them
    // apart.
    std::optional<QString> stored(const QString &account)
    {
        SecretStore::Lookup lookup = m_keyring.read(kService, account);
        if (lookup.failure)
            qWarning() << "keyring read failed:" << lookup.failure->detail;
        return lookup.secret;
    }

    // A missing or unparsable file gives an empty object, so a comparison with the expected
    // settings fails normally.
    QJsonObject configObject() const
    {
        return QJsonDocument::fromJson(TempHome::readFile(m_home->configFile()).value_or(QByteArray())).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Never a silent pass outside the wrapper: these tests are about the
        // real keyring and nothing else.
        QVERIFY2(!testRoot().isEmpty(), "run this test through tests/connection/run-with-keyring.sh");
        // The on-disk test later compares this very file before and after a write. A failure in
        // initTestCase() keeps the test functions from running.
        QVERIFY(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + u"/keyrings/login.keyring"_s));
    }

    // Runs before each test function and each data row, so rows do not see one another's items.
    void init()
    {
        // Removing an item that is not there counts as success, so this works on an empty keyring
        // too. A test that stores under a new service or account needs that name added here.
        for (const QString &account : {kAccount, kLegacyAccount, u"other"_s})
            QCOMPARE(m_keyring.remove(kService, account), std::nullopt);
        QCOMPARE(m_keyring.remove(u"other.service"_s, kAccount), std::nullopt);
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
        m_prefs = std::make_unique<JsonFilePreferenceStore>(m_home->settingsFile());
        KeychainHelper::setSecretStore(nullptr); // the system keyring
        KeychainHelper::setPreferenceStore(m_prefs.get());
        // The last error is static and would otherwise carry over, for instance from the test that
        // expects a refused lookup.
        KeychainHelper::setLastError(std::nullopt);
    }

    void cleanup()
    {
        // KeychainHelper was handed a raw pointer, so it lets go before the store is destroyed.
        // The store in turn goes before the directory that holds its file.
        KeychainHelper::setPreferenceStore(nullptr);
        m_prefs.reset();
        m_home.reset();
    }

    // --- the libsecret store itself

    void storeReadReplaceAndClear()
    {
        QCOMPARE(m_keyring.write(kService, kAccount, u"first"_s), std::nullopt);
        QCOMPARE(stored(kAccount), std::optional<QString>(u"first"_s));

        // The same service and account replace the earlier secret, so the read below sees
        // "second".
        QCOMPARE(m_keyring.write(kService, kAccount, u"second"_s), std::nullopt);
        QCOMPARE(stored(kAccount), std::optional<QString>(u"second"_s));

        QCOMPARE(m_keyring.remove(kService, kAccount), std::nullopt);
        QCOMPARE(stored(kAccount), std::nullopt);
        QCOMPARE(findInDefaultCollection(kService, kAccount).has_value(), false);
    }

    void aMissingItemReadsAsAbsentAndDeletingItSucceeds()
    {
        // Absence is not a failure: both fields of the lookup stay empty.
        const SecretStore::Lookup lookup = m_keyring.read(kService, u"ha_token:http://never.saved"_s);
        QCOMPARE(lookup.secret, std::nullopt);
        QCOMPARE(lookup.failure, std::nullopt);
        QCOMPARE(m_keyring.remove(kService, u"ha_token:http://never.saved"_s), std::nullopt);
    }

    void secretsComeBackExactly_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::newRow("a long access token")
            << u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."_s + QString(150, QLatin1Char('x')) + u".sig_-"_s;
        QTest::newRow("accents, a bullet and an ellipsis") << u"ção•…ü"_s;
        // U+1F511 takes two UTF-16 units in a QString and four bytes in UTF-8, so a conversion
        // working unit by unit would damage it.
        QTest::newRow("a character outside the basic plane") << u"key-\U0001F511"_s;
        QTest::newRow("inner blanks") << u"a b\tc"_s;
        QTest::newRow("four kilobytes") << QString(4096, QLatin1Char('k'));
        // A text may hold U+0000; every byte is kept, none cuts the secret short.
        QTest::newRow("an inner null character") << QString::fromUtf8(QByteArray("tok\0en", 6));
    }

    void secretsComeBackExactly()
    {
        QFETCH(QString, secret);
        QCOMPARE(m_keyring.write(kService, kAccount, secret), std::nullopt);
        QCOMPARE(stored(kAccount), std::optional<QString>(secret));
    }

    // Each of the other two items shares one attribute with the first, so a lookup or removal that
    // matched on a single attribute would hit the wrong one.
    void itemsAreKeptApartByServiceAndAccount()
    {
        QCOMPARE(m_keyring.write(kService, kAccount, u"mine"_s), std::nullopt);
        QCOMPARE(m_keyring.write(kService, u"other"_s, u"other account"_s), std::nullopt);
        QCOMPARE(m_keyring.write(u"other.service"_s, kAccount, u"other service"_s), std::nullopt);

        QCOMPARE(stored(kAccount), std::optional<QString>(u"mine"_s));
        QCOMPARE(stored(u"other"_s), std::optional<QString>(u"other account"_s));
        QCOMPARE(m_keyring.read(u"other.service"_s, kAccount).secret, std::optional<QString>(u"other service"_s));

        QCOMPARE(m_keyring.remove(kService, kAccount), std::nullopt);
        QCOMPARE(stored(kAccount), std::nullopt);
        QCOMPARE(stored(u"other"_s), std::optional<QString>(u"other account"_s));
        QCOMPARE(m_keyring.read(u"other.service"_s, kAccount).secret, std::optional<QString>(u"other service"_s));
    }

    // libsecret takes attributes as C strings: one holding a NUL would be cut
    // short there and name another, shorter item. Such attributes, and any
    // other control character, never reach the keyring.
    void attributesHoldingAControlCharacterAreRefused_data()
    {
        QTest::addColumn<bool>("inService"); // else in the account
        QTest::addColumn<QString>("character");
        // Building the string from a QChar keeps U+0000 as a real character of length one, where a
        // C string literal would end up empty.
        const auto row = [](const char *name, bool inService, char16_t character) {
            QTest::newRow(name) << inService << QString(QChar(character));
        };
        row("a NUL in the account", false, u'\0');
        row("a NUL in the service", true, u'\0');
        row("a line feed in the account", false, u'\n');
        row("a tab in the account", false, u'\t');
        row("an escape character in the account", false, u'\x1b');
        row("a DEL in the account", false, u'\x7f');
        // In UTF-8 this is the two bytes C2 85, neither of them below 0x20, so looking for low
        // bytes alone would miss it.
        row("a C1 control in the account", false, u'\x85');
    }

    void attributesHoldingAControlCharacterAreRefused()
    {
        QFETCH(bool, inService);
        QFETCH(QString, character);
        // The item that a shortened name would hit. In the first row the account is kAccount, a
        // NUL and "x"; cut at the NUL, it is exactly kAccount.
        QCOMPARE(m_keyring.write(kService, kAccount, u"mine"_s), std::nullopt);
        const QString service = inService ? kService + character + u"x"_s : kService;
        const QString account = inService ? kAccount : kAccount + character + u"x"_s;
        // Qt Test fails the test if an expected message never arrives, so this also demands one
        // warning from each of the three operations.
        for (const char *operation : {"lookup", "store", "clear"})
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(u"keyring %1 refused: an attribute holds a control character"_s.arg(
                                     QLatin1StringView(operation))));

        const SecretStore::Lookup lookup = m_keyring.read(service, account);
        QCOMPARE(lookup.secret, std::nullopt);
        QVERIFY(lookup.failure.has_value());
        QVERIFY(m_keyring.write(service, account, u"other"_s).has_value());
        QVERIFY(m_keyring.remove(service, account).has_value());

        // Still "mine": the refused write did not replace it with "other", and the refused removal
        // did not clear it.
        QCOMPARE(stored(kAccount), std::optional<QString>(u"mine"_s));
        QCOMPARE(findInDefaultCollection(service, account).has_value(), false);
    }

    void theItemLivesInTheDefaultCollectionUnderMoxelsSchema()
    {
        QCOMPARE(m_keyring.write(kService, kAccount, u"t"_s), std::nullopt);
        const std::optional<FoundItem> item = findInDefaultCollection(kService, kAccount);
        QVERIFY(item.has_value());
        // The session collection is held in memory only, so a token stored there would be gone
        // after the session ends.
        QVERIFY2(!item->collectionPath.endsWith(u"/session"_s), qPrintable(item->collectionPath));
        QVERIFY(item->itemPath.startsWith(item->collectionPath + QLatin1Char('/')));
        // libsecret records the schema's name in this attribute.
        QCOMPARE(item->attributes.value(u"xdg:schema"_s), u"app.moxel.Token"_s);
        // Spelled out instead of using kService, so that a changed constant fails here: items
        // already saved under the old name would no longer be found.
        QCOMPARE(item->attributes.value(u"service"_s), u"app.moxel.Moxel"_s);
        QCOMPARE(item->attributes.value(u"account"_s), kAccount);
        QCOMPARE(item->label, u"Moxel: ha_token:http://ha.local:8123"_s);
    }

    void theSecretIsKeptOnDiskButNeverInClear()
    {
        const QString keyringFile = qEnvironmentVariable("XDG_DATA_HOME") + u"/keyrings/login.keyring"_s;
        const std::optional<QByteArray> before = TempHome::readFile(keyringFile);
        // Without this check a missing file would make the later "changed" comparison succeed for
        // the wrong reason.
        QVERIFY(before.has_value());

        const QString secret = u"distinctive-secret-7d3e1f09"_s;
        QCOMPARE(m_keyring.write(kService, kAccount, secret), std::nullopt);

        // The collection on disk changed before the call returned (a session
        // collection would not have)...
        QVERIFY(TempHome::readFile(keyringFile) != before);
        // ...and nowhere under the test's root, the keyring's own files
        // included, are the secret's bytes in clear.
        QCOMPARE(TempHome::filesContaining(testRoot(), secret.toUtf8()), QStringList());
    }

    // --- KeychainHelper on the real keyring

    void savingAndLoadingGoThroughTheKeyring()
    {
        // Both arguments are cleaned on the way in: the address becomes the one in kAccount, and "
        // tok-a1b2c3 \n" is stored without its surrounding blanks and line feed.
        QCOMPARE(KeychainHelper::saveConnection(u" http://HA.local:8123/ "_s, u"  tok-a1b2c3 \n"_s), std::nullopt);
        QCOMPARE(stored(kAccount), std::optional<QString>(u"tok-a1b2c3"_s));
        QCOMPARE(KeychainHelper::loadToken(), u"tok-a1b2c3"_s);
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);
        QCOMPARE(TempHome::filesContaining(testRoot(), "tok-a1b2c3"), QStringList());

        // An empty token removes the stored item. Loading afterwards gives an empty string and no
        // error, since having no token is a normal state.
        QCOMPARE(KeychainHelper::saveConnection(u"http://ha.local:8123"_s, QString()), std::nullopt);
        QCOMPARE(stored(kAccount), std::nullopt);
        QCOMPARE(KeychainHelper::loadToken(), QString());
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);
    }

    // An address may hold a NUL (escaped, config.json is valid JSON): its token
    // cannot be kept, and the token of the address it starts with is not
    // passed off as its own.
    void anAddressHoldingANulNeverReadsAnotherAddressesToken()
    {
        QCOMPARE(KeychainHelper::saveConnection(u"http://ha.local:8123"_s, u"mine"_s), std::nullopt);
        QVERIFY(TempHome::writeFile(m_home->configFile(), jsonText("{'server_url': 'http://ha.local:8123\\u0000x'}")));
        // The length is explicit because the text goes on past the NUL: 20 characters of address,
        // the NUL and "x" make 22.
        QCOMPARE(KeychainHelper::serverURLString(), QString::fromUtf16(u"http://ha.local:8123\0x", 22));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^keyring lookup refused: "_s));

        // The result is empty as for a missing token, but here the last error is set, which is how
        // a caller can tell a refusal from an absence.
        QCOMPARE(KeychainHelper::loadToken(), QString());
        QVERIFY(KeychainHelper::lastError().has_value());
        QCOMPARE(stored(kAccount), std::optional<QString>(u"mine"_s));
    }

    void eachOlderCopyMovesIntoTheKeyringAndNoCopyIsLeftInClear_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("a token in config.json") << "config";
        QTest::newRow("a token in the settings backup") << "settings";
        QTest::newRow("a token under the old keyring account") << "keyring";
    }

    void eachOlderCopyMovesIntoTheKeyringAndNoCopyIsLeftInClear()
    {
        QFETCH(QString, place);
        // The place is part of the token, so each row searches the disk for a text of its own.
        const QString token = u"legacy-token-"_s + place + u"-4c2b"_s;
        // The second setting has nothing to do with tokens; it is there to show that moving the
        // token leaves the rest of the file alone.
        QJsonObject config{{u"server_url"_s, u"http://ha.local:8123"_s},
                           {u"strip_scene_prefixes"_s, QJsonArray{u"Cena "_s}}};
        if (place == "config"_L1)
            config.insert(u"token"_s, token);
        QVERIFY(TempHome::writeFile(m_home->configFile(), QJsonDocument(config).toJson()));
        if (place == "settings"_L1)
            QCOMPARE(m_prefs->setValue(u"moxel_ha_token_backup"_s, token), std::nullopt);
        if (place == "keyring"_L1)
            QCOMPARE(m_keyring.write(kService, kLegacyAccount, token), std::nullopt);

        // This first load does the moving as well as returning the token; the checks that follow
        // look at what it left behind.
        QCOMPARE(KeychainHelper::loadToken(), token);
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);

        QCOMPARE(stored(kAccount), std::optional<QString>(token));
        QCOMPARE(stored(kLegacyAccount), std::nullopt);
        // Turns the seeded object into the expected one. In the rows that put no token in the file
        // this changes nothing, so the file must still hold the same settings.
        config.remove(u"token"_s);
        QCOMPARE(configObject(), config);
        // A second store opened on the same file shows what was really written, not what m_prefs
        // may hold in memory.
        const JsonFilePreferenceStore reread(m_home->settingsFile());
        QCOMPARE(reread.contains(u"moxel_ha_token_backup"_s), false);
        // No step of the set-up writes this key, so the address was copied into the settings
        // during the load.
        QCOMPARE(reread.stringValue(u"moxel_ha_server_url"_s), std::optional<QString>(u"http://ha.local:8123"_s));
        QCOMPARE(TempHome::filesContaining(testRoot(), token.toUtf8()), QStringList());

        // The next start finds the token where it now belongs.
        QCOMPARE(KeychainHelper::loadToken(), token);
    }
};

// Runs on a QCoreApplication, so no display is needed. The generated moc file has to be included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
