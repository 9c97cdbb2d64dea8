// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BadJsonFiles.h"
#include "FailingPreferenceStore.h"
#include "FailingSecretStore.h"
#include "JsonText.h"
#include "TempHome.h"
#include "connection/storage/ConfigLocation.h"
#include "connection/storage/KeychainHelper.h"
#include "model/L10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <memory>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kService = u"app.moxel.Moxel"_s;
const QString kAddress = u"http://ha.local:8123"_s;
const QString kAccount = u"ha_token:http://ha.local:8123"_s;
const QString kLegacyAccount = u"ha_long_lived_token"_s;
const QString kURLKey = u"moxel_ha_server_url"_s;
const QString kBackupKey = u"moxel_ha_token_backup"_s;

QString describe(const QList<ScriptCommand> &commands)
{
    QStringList parts;
    for (const ScriptCommand &c : commands)
        parts.append(u"{%1|%2|%3|%4}"_s.arg(c.entityId, c.name, c.icon, c.roomId.value_or(u"-"_s)));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestKeychainHelper : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<FailingSecretStore> m_secrets;
    std::unique_ptr<FailingPreferenceStore> m_prefs;

    QString config() const { return m_home->configFile(); }

    void writeConfig(const QJsonObject &object) const
    {
        QVERIFY(TempHome::writeFile(config(), QJsonDocument(object).toJson()));
    }

    QJsonObject configObject() const
    {
        return QJsonDocument::fromJson(TempHome::readFile(config()).value_or(QByteArray())).object();
    }

    std::optional<QString> item(const QString &account) const
    {
        const auto found = m_secrets->items().constFind({kService, account});
        return found == m_secrets->items().constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    void putItem(const QString &account, const QString &secret) const
    {
        QCOMPARE(m_secrets->write(kService, account, secret), std::nullopt);
    }

    // The token's places: the server's keyring item, and where older
    // versions kept it. An undefined or absent copy is not put anywhere.
    struct TokenCopies {
        std::optional<QString> current;
        QJsonValue inConfig = QJsonValue::Undefined; // config.json's "token"
        QJsonValue inSettings = QJsonValue::Undefined; // the settings backup
        std::optional<QString> underOldAccount;
    };

    // Writes config.json (`file` with the copy's "token") and puts every
    // other copy in its place.
    void arrange(QJsonObject file, const TokenCopies &copies) const
    {
        if (!copies.inConfig.isUndefined())
            file.insert(u"token"_s, copies.inConfig);
        writeConfig(file);
        if (!copies.inSettings.isUndefined())
            (void)m_prefs->setValue(kBackupKey, copies.inSettings);
        if (copies.current)
            putItem(kAccount, *copies.current);
        if (copies.underOldAccount)
            putItem(kLegacyAccount, *copies.underOldAccount);
    }

    // Everything config.json, the settings and the keyring hold, to show
    // that a call changed none of them.
    struct Stored {
        std::optional<QByteArray> config;
        QJsonObject settings;
        QHash<FailingSecretStore::Key, QString> items;

        friend bool operator==(const Stored &, const Stored &) = default;
        friend char *toString(const Stored &stored)
        {
            QStringList items;
            for (auto it = stored.items.cbegin(); it != stored.items.cend(); ++it)
                items.append(it.key().second + u'=' + it.value());
            items.sort();
            return QTest::toString(u"config.json %1, settings %2, keyring {%3}"_s.arg(
                stored.config ? QString::fromUtf8(*stored.config).simplified() : u"missing"_s,
                QString::fromUtf8(QJsonDocument(stored.settings).toJson(QJsonDocument::Compact)), items.join(u", ")));
        }
    };
    Stored stored() const { return {TempHome::readFile(config()), m_prefs->values(), m_secrets->items()}; }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
        m_secrets = std::make_unique<FailingSecretStore>();
        m_prefs = std::make_unique<FailingPreferenceStore>();
        KeychainHelper::setSecretStore(m_secrets.get());
        KeychainHelper::setPreferenceStore(m_prefs.get());
        KeychainHelper::setIsolatedForTesting(false);
        KeychainHelper::isolatedTokens().clear();
        KeychainHelper::setLastError(std::nullopt);
        L10n::setForcedLanguage(u"en"_s);
    }

    void cleanup()
    {
        KeychainHelper::setIsolatedForTesting(false);
        KeychainHelper::setSecretStore(nullptr);
        KeychainHelper::setPreferenceStore(nullptr);
        L10n::setForcedLanguage(std::nullopt);
        m_home.reset();
    }

    // --- where the address comes from

    void serverAddress_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no config.json
        QTest::addColumn<QJsonValue>("setting");
        QTest::addColumn<QString>("expected");
        const QJsonValue none(QJsonValue::Undefined);
        const QJsonValue b(u"http://b.local:8123"_s);
        QTest::newRow("without file or setting it is the usual local server")
            << QByteArray() << none << "http://homeassistant.local:8123";
        QTest::newRow("the file's address comes before the setting")
            << jsonText("{'server_url': 'http://a.local:8123'}") << b << "http://a.local:8123";
        QTest::newRow("the file's address is trimmed of blanks and line breaks")
            << jsonText("{'server_url': '  http://a.local\\n'}") << none << "http://a.local";
        QTest::newRow("a file address of only blanks gives way to the setting")
            << jsonText("{'server_url': '  \\t '}") << b << "http://b.local:8123";
        QTest::newRow("a number as the file's address gives way to the setting")
            << jsonText("{'server_url': 8123}") << b << "http://b.local:8123";
        QTest::newRow("an unreadable file gives way to the setting") << QByteArray("{") << b << "http://b.local:8123";
        QTest::newRow("the file's address is taken as written even when it fails the URL rule")
            << jsonText("{'server_url': 'ha.local'}") << b << "ha.local";
        QTest::newRow("the setting is taken untrimmed")
            << QByteArray() << QJsonValue(u" http://b.local "_s) << " http://b.local ";
        QTest::newRow("a setting of only blanks gives the usual local server")
            << QByteArray() << QJsonValue(u"  "_s) << "http://homeassistant.local:8123";
        QTest::newRow("a setting that is not a text gives the usual local server")
            << QByteArray() << QJsonValue(true) << "http://homeassistant.local:8123";
    }

    void serverAddress()
    {
        QFETCH(QByteArray, file);
        QFETCH(QJsonValue, setting);
        QFETCH(QString, expected);
        if (!file.isEmpty())
            QVERIFY(TempHome::writeFile(config(), file));
        if (!setting.isUndefined())
            (void)m_prefs->setValue(kURLKey, setting);
        QCOMPARE(KeychainHelper::serverURLString(), expected);
    }

    void theFilesLiveUnderTheHomeFolder()
    {
        QCOMPARE(KeychainHelper::configFilePath(), m_home->path() + u"/.config/moxel/config.json"_s);
        QCOMPARE(ConfigLocation::settingsFile(), m_home->path() + u"/.config/moxel/settings.json"_s);

        // Without $HOME the password database names the home folder.
        qunsetenv("HOME");
        const struct passwd *entry = ::getpwuid(::getuid());
        QVERIFY(entry);
        QCOMPARE(ConfigLocation::homeDirectory(), QFile::decodeName(entry->pw_dir));
    }

    void accountOfAServer_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the canonical address follows the prefix directly") << " HTTP://HA.Local:8123/ "
                                                                           << "ha_token:http://ha.local:8123";
        QTest::newRow("an address with a path keeps it") << "https://x.org/ha/"
                                                         << "ha_token:https://x.org/ha";
        QTest::newRow("an address that fails the URL rule is used unchanged") << " ha.local "
                                                                              << "ha_token: ha.local ";
    }

    void accountOfAServer()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(KeychainHelper::account(address), expected);
    }

    // --- the hand-edited lists

    void textLists_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("suffixes");
        QTest::addColumn<QStringList>("prefixes");
        QTest::newRow("without a file both lists are empty") << QByteArray() << QStringList() << QStringList();
        QTest::newRow("texts are taken as written, in order, empty ones included")
            << jsonText("{'ignored_entity_suffixes': ['_battery', '', ' _x '], 'strip_scene_prefixes': ['Cena ', "
                        "'Scene: ']}")
            << QStringList{"_battery", "", " _x "} << QStringList{"Cena ", "Scene: "};
        QTest::newRow("one number among the texts empties that list only")
            << jsonText("{'ignored_entity_suffixes': ['_a', 1], 'strip_scene_prefixes': ['P ']}") << QStringList()
            << QStringList{"P "};
        QTest::newRow("a null element empties the list")
            << jsonText("{'strip_scene_prefixes': ['P ', null]}") << QStringList() << QStringList();
        QTest::newRow("a text instead of a list gives an empty list")
            << jsonText("{'ignored_entity_suffixes': '_a'}") << QStringList() << QStringList();
        QTest::newRow("a list of lists gives an empty list")
            << jsonText("{'ignored_entity_suffixes': [['_a']]}") << QStringList() << QStringList();
    }

    void textLists()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, suffixes);
        QFETCH(QStringList, prefixes);
        if (!file.isEmpty())
            QVERIFY(TempHome::writeFile(config(), file));
        QCOMPARE(KeychainHelper::ignoredEntitySuffixes(), suffixes);
        QCOMPARE(KeychainHelper::stripScenePrefixes(), prefixes);
    }

    void scriptButtons_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<ScriptCommand>>("expected");
        const auto cmd = [](const char *id, const char *name, const char *icon, std::optional<QString> room) {
            return ScriptCommand{QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(icon), room};
        };
        QTest::newRow("without a file there are none") << QByteArray() << QList<ScriptCommand>();
        QTest::newRow("an entry with every field")
            << jsonText("{'script_commands': [{'entity_id': 'script.boa_noite', 'name': 'Boa noite', 'icon': "
                        "'moon.fill', 'room': 'quarto'}]}")
            << QList<ScriptCommand>{cmd("script.boa_noite", "Boa noite", "moon.fill", u"quarto"_s)};
        QTest::newRow("an entry with only an entity id takes its id as name, the play icon and no room")
            << jsonText("{'script_commands': [{'entity_id': 'script.x'}]}")
            << QList<ScriptCommand>{cmd("script.x", "script.x", "play.fill", std::nullopt)};
        QTest::newRow("fields of other JSON types count as missing")
            << jsonText("{'script_commands': [{'entity_id': 'script.x', 'name': 5, 'icon': null, 'room': true}]}")
            << QList<ScriptCommand>{cmd("script.x", "script.x", "play.fill", std::nullopt)};
        QTest::newRow("empty texts are kept as given")
            << jsonText("{'script_commands': [{'entity_id': 'script.x', 'name': '', 'room': ''}]}")
            << QList<ScriptCommand>{cmd("script.x", "", "play.fill", QString())};
        QTest::newRow("entries that are not scripts are skipped, the rest keep their order")
            << jsonText("{'script_commands': [{'entity_id': 'script.b'}, {'entity_id': 'light.sala'}, {'entity_id': "
                        "'Script.c'}, {'entity_id': 3}, {'name': 'no id'}, {'entity_id': 'script.a'}]}")
            << QList<ScriptCommand>{cmd("script.b", "script.b", "play.fill", std::nullopt),
                                    cmd("script.a", "script.a", "play.fill", std::nullopt)};
        QTest::newRow("an element that is not an object empties the list")
            << jsonText("{'script_commands': [{'entity_id': 'script.a'}, 'script.b']}") << QList<ScriptCommand>();
        QTest::newRow("an object instead of a list gives none")
            << jsonText("{'script_commands': {'entity_id': 'script.a'}}") << QList<ScriptCommand>();
    }

    void scriptButtons()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<ScriptCommand>, expected);
        if (!file.isEmpty())
            QVERIFY(TempHome::writeFile(config(), file));
        const QList<ScriptCommand> actual = KeychainHelper::scriptCommands();
        QVERIFY2(actual == expected, qPrintable(describe(actual) + u" != "_s + describe(expected)));
    }

    void listsAreReadAnewOnEveryCall()
    {
        writeConfig({{u"strip_scene_prefixes"_s, QJsonArray{u"A "_s}}});
        QCOMPARE(KeychainHelper::stripScenePrefixes(), QStringList{"A "});
        writeConfig({{u"strip_scene_prefixes"_s, QJsonArray{u"B "_s}}});
        QCOMPARE(KeychainHelper::stripScenePrefixes(), QStringList{"B "});
    }

    // --- bad configuration files

    void anUnreadableConfigurationReadsAsAbsentAndSurvivesUntilASave_data() { BadJsonFiles::addColumnsAndRows(); }

    void anUnreadableConfigurationReadsAsAbsentAndSurvivesUntilASave()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        const auto fileKind = BadJsonFiles::Kind(kind);
        QVERIFY(BadJsonFiles::create(fileKind, config(), content));
        (void)m_prefs->setValue(kURLKey, kAddress);
        putItem(kAccount, u"tok"_s);

        QCOMPARE(KeychainHelper::serverURLString(), kAddress);
        QCOMPARE(KeychainHelper::ignoredEntitySuffixes(), QStringList());
        QCOMPARE(KeychainHelper::stripScenePrefixes(), QStringList());
        QCOMPARE(KeychainHelper::scriptCommands().size(), 0);
        QCOMPARE(KeychainHelper::loadToken(), u"tok"_s);
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);
        QVERIFY(BadJsonFiles::isUnchanged(fileKind, config(), content));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"kept the unreadable file"_s));
        QCOMPARE(KeychainHelper::saveConnection(u"http://new.local:8123"_s, u"tok2"_s), std::nullopt);
        QCOMPARE(configObject(), (QJsonObject{{u"server_url"_s, u"http://new.local:8123"_s}}));
        const QStringList copies = TempHome::keptCopies(config());
        QCOMPARE(copies.size(), 1);
        QVERIFY(BadJsonFiles::isUnchanged(fileKind, copies.first(), content));
    }

    void anUnreadableConfigurationIsLoggedOnce()
    {
        QVERIFY(TempHome::writeFile(config(), "{ \"server_url\": "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"configuration file .* is unreadable"_s));
        QCOMPARE(KeychainHelper::serverURLString(), QString::fromLatin1(KeychainHelper::defaultServerURL));
        // Read again for every list: said once.
        QCOMPARE(KeychainHelper::ignoredEntitySuffixes(), QStringList());
        QCOMPARE(KeychainHelper::scriptCommands().size(), 0);
    }

    void anOlderTokenLeavesALinkedConfigurationWhoseLinkStays()
    {
        const QString target = m_home->path() + u"/dotfiles/moxel-config.json"_s;
        QVERIFY(TempHome::writeFile(
            target,
            QJsonDocument(QJsonObject{{u"server_url"_s, kAddress}, {u"token"_s, u"old-secret"_s}, {u"custom"_s, 1}})
                .toJson()));
        QVERIFY(QDir().mkpath(m_home->moxelFolder()));
        QVERIFY(QFile::link(target, config()));

        QCOMPARE(KeychainHelper::loadToken(), u"old-secret"_s);

        QCOMPARE(KeychainHelper::lastError(), std::nullopt);
        QCOMPARE(item(kAccount), std::optional<QString>(u"old-secret"_s));
        QVERIFY(QFileInfo(config()).isSymLink());
        QCOMPARE(configObject(), (QJsonObject{{u"server_url"_s, kAddress}, {u"custom"_s, 1}}));
        QVERIFY2(TempHome::filesContaining(m_home->path(), "old-secret").isEmpty(),
                 qPrintable(TempHome::filesContaining(m_home->path(), "old-secret").join(u", ")));
    }

    void aDanglingLinkedConfigurationIsRefusedAndTheSaveSaysWhy()
    {
        QVERIFY(QDir().mkpath(m_home->moxelFolder()));
        QVERIFY(QFile::link(m_home->path() + u"/nowhere.json"_s, config()));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"dangling symbolic link"_s));
        const std::optional<KeychainHelper::SaveError> error = KeychainHelper::saveConnection(kAddress, u"tok"_s);

        QVERIFY(error.has_value());
        QVERIFY2(error->errorDescription().contains(u"symbolic link"_s), qPrintable(error->errorDescription()));
        QVERIFY(QFileInfo(config()).isSymLink());
        QVERIFY(!QFileInfo::exists(m_home->path() + u"/nowhere.json"_s));
    }

    // A dangling link is not kept aside by a save, which refuses it: the
    // log says what will happen to it, and it does.
    void aDanglingLinkedConfigurationIsSaidToBeLeftAsItIs()
    {
        QVERIFY(QDir().mkpath(m_home->moxelFolder()));
        const QString nowhere = m_home->path() + u"/nowhere.json"_s;
        QVERIFY(QFile::link(nowhere, config()));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"dangling symbolic link"_s));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"configuration file .* is a symbolic link that saves "
                                                "do not write through; it is ignored and left as it is"_s));
        QCOMPARE(KeychainHelper::serverURLString(), QString::fromLatin1(KeychainHelper::defaultServerURL));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"dangling symbolic link"_s));
        QVERIFY(KeychainHelper::saveConnection(kAddress, u"tok"_s).has_value());
        QCOMPARE(QFileInfo(config()).symLinkTarget(), nowhere);
        QVERIFY(!QFileInfo::exists(nowhere));
        QCOMPARE(TempHome::keptCopies(config()), QStringList());
    }

    // A config.json that a save would refuse (a link to nothing, or into
    // another user's folder) cannot lose its "token", so a token found in an
    // older place is not half moved: nothing changes anywhere, no token is
    // used, and the failure says why.
    void anOlderTokenIsNotHalfMovedPastAConfigurationASaveRefuses_data()
    {
        QTest::addColumn<QString>("link"); // dangling, foreign
        QTest::addColumn<QString>("tokenIn"); // config, settings, old account
        QTest::addColumn<int>("step");
        const int dangling = int(FileError::Step::DanglingLink);
        const int foreign = int(FileError::Step::ForeignLinkTarget);
        QTest::newRow("in a file linked into another user's folder") << "foreign"
                                                                     << "config" << foreign;
        QTest::newRow("in the settings, past a file linked into another user's folder") << "foreign"
                                                                                        << "settings" << foreign;
        QTest::newRow("in the settings, past a dangling link") << "dangling"
                                                               << "settings" << dangling;
        QTest::newRow("under the old account, past a dangling link") << "dangling"
                                                                     << "old account" << dangling;
    }

    void anOlderTokenIsNotHalfMovedPastAConfigurationASaveRefuses()
    {
        QFETCH(QString, link);
        QFETCH(QString, tokenIn);
        QFETCH(int, step);
        QVERIFY(QDir().mkpath(m_home->moxelFolder()));
        QString target = m_home->path() + u"/nowhere.json"_s;
        if (link == "foreign"_L1) {
            if (::geteuid() != 0)
                QSKIP("needs a folder of another user, which only root can make here");
            target = m_home->path() + u"/theirs/config.json"_s;
            QJsonObject file{{u"server_url"_s, kAddress}};
            if (tokenIn == "config"_L1)
                file.insert(u"token"_s, u"older"_s);
            QVERIFY(TempHome::writeFile(target, QJsonDocument(file).toJson()));
            QCOMPARE(::chown(QFile::encodeName(m_home->path() + u"/theirs"_s).constData(), 65534, 65534), 0);
        }
        QVERIFY(QFile::link(target, config()));
        if (tokenIn == "settings"_L1)
            (void)m_prefs->setValue(kBackupKey, u"older"_s);
        if (tokenIn == "old account"_L1)
            putItem(kLegacyAccount, u"older"_s);
        const Stored before = stored();
        const std::optional<QByteArray> theirs = TempHome::readFile(target);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not writing through"_s));
        QCOMPARE(KeychainHelper::loadToken(), QString());

        QCOMPARE(stored(), before);
        QCOMPARE(TempHome::readFile(target), theirs);
        QVERIFY(QFileInfo(config()).isSymLink());
        const std::optional<KeychainHelper::SaveError> failure = KeychainHelper::lastFailure();
        QVERIFY(failure.has_value());
        const auto *fileError = std::get_if<FileError>(&failure->error);
        QVERIFY(fileError);
        QCOMPARE(int(fileError->step), step);
        QCOMPARE(KeychainHelper::lastError(), std::optional(failure->errorDescription()));
        L10n::setForcedLanguage(u"pt"_s);
        QVERIFY2(failure->errorDescription().contains(u"link simbólico"_s), qPrintable(failure->errorDescription()));
    }

    void wronglyTypedKeysReadAsAbsentAndASaveKeepsThem()
    {
        const QJsonObject original{
            {u"server_url"_s, 5},
            {u"ignored_entity_suffixes"_s, u"_x"_s},
            {u"strip_scene_prefixes"_s, QJsonObject{{u"a"_s, 1}}},
            {u"script_commands"_s, u"script.x"_s},
            {u"token"_s, 42},
            {u"custom"_s, QJsonObject{{u"k"_s, QJsonArray{true, QJsonValue::Null}}}},
        };
        writeConfig(original);
        const QByteArray bytes = *TempHome::readFile(config());

        QCOMPARE(KeychainHelper::serverURLString(), u"http://homeassistant.local:8123"_s);
        QCOMPARE(KeychainHelper::ignoredEntitySuffixes(), QStringList());
        QCOMPARE(KeychainHelper::stripScenePrefixes(), QStringList());
        QCOMPARE(KeychainHelper::scriptCommands().size(), 0);
        // A "token" that is not a text is no token to migrate.
        QCOMPARE(KeychainHelper::loadToken(), QString());
        QCOMPARE(TempHome::readFile(config()), bytes);

        QCOMPARE(KeychainHelper::saveConnection(kAddress, u"t"_s), std::nullopt);
        QJsonObject expected = original;
        expected.insert(u"server_url"_s, kAddress);
        expected.remove(u"token"_s);
        QCOMPARE(configObject(), expected);
        QCOMPARE(TempHome::keptCopies(config()), QStringList());
    }

    // --- saving

    void savingStoresTheCanonicalAddressAndTheTrimmedToken()
    {
        writeConfig({{u"token"_s, u"old"_s}, {u"strip_scene_prefixes"_s, QJsonArray{u"Cena "_s}}});
        (void)m_prefs->setValue(kBackupKey, u"older"_s);
        (void)m_prefs->setValue(u"moxel.themeMode"_s, u"light"_s);
        putItem(kLegacyAccount, u"oldest"_s);
        KeychainHelper::setLastError(u"earlier failure"_s);

        QCOMPARE(KeychainHelper::saveConnection(u" HTTP://HA.Local:8123/ "_s, u" \n abc \t\n"_s), std::nullopt);

        QCOMPARE(item(kAccount), std::optional<QString>(u"abc"_s));
        QCOMPARE(item(kLegacyAccount), std::nullopt);
        QCOMPARE(m_secrets->items().size(), 1);
        QCOMPARE(configObject(),
                 (QJsonObject{{u"server_url"_s, kAddress}, {u"strip_scene_prefixes"_s, QJsonArray{u"Cena "_s}}}));
        QVERIFY2(TempHome::readFile(config())->contains("\n    \"server_url\": \"http://ha.local:8123\""),
                 "config.json is written pretty-printed");
        QCOMPARE(TempHome::mode(config()), 0600);
        QCOMPARE(m_prefs->values(), (QJsonObject{{kURLKey, kAddress}, {u"moxel.themeMode"_s, u"light"_s}}));
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);
        QCOMPARE(KeychainHelper::serverURLString(), kAddress);
        QCOMPARE(KeychainHelper::loadToken(), u"abc"_s);
    }

    void theFirstSaveCreatesOwnerOnlyFoldersAndFile()
    {
        QCOMPARE(KeychainHelper::saveConnection(kAddress, u"tok-5f1c9a"_s), std::nullopt);
        QCOMPARE(TempHome::mode(m_home->path() + u"/.config"_s), 0700);
        QCOMPARE(TempHome::mode(m_home->moxelFolder()), 0700);
        QCOMPARE(TempHome::mode(config()), 0600);
        QCOMPARE(configObject(), (QJsonObject{{u"server_url"_s, kAddress}}));
        // The token itself is never written to a file.
        QCOMPARE(TempHome::filesContaining(m_home->path(), "tok-5f1c9a"), QStringList());
    }

    void savingAnEmptyTokenDeletesTheServersItem_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("itemExists");
        QTest::newRow("an empty token deletes the item") << "" << true;
        QTest::newRow("a token of blanks and line breaks deletes the item") << " \n\t " << true;
        QTest::newRow("deleting an item that does not exist succeeds") << "" << false;
    }

    void savingAnEmptyTokenDeletesTheServersItem()
    {
        QFETCH(QString, token);
        QFETCH(bool, itemExists);
        if (itemExists)
            putItem(kAccount, u"abc"_s);
        putItem(u"ha_token:http://other.local"_s, u"other"_s);

        QCOMPARE(KeychainHelper::saveConnection(kAddress, token), std::nullopt);

        QCOMPARE(item(kAccount), std::nullopt);
        QCOMPARE(item(u"ha_token:http://other.local"_s), std::optional<QString>(u"other"_s));
        QCOMPARE(configObject().value(u"server_url"_s), QJsonValue(kAddress));
        QCOMPARE(KeychainHelper::loadToken(), QString());
    }

    void changingTheServerKeepsTheEarlierServersToken()
    {
        QCOMPARE(KeychainHelper::saveConnection(kAddress, u"first"_s), std::nullopt);
        QCOMPARE(KeychainHelper::saveConnection(u"https://remote.example.org"_s, u"second"_s), std::nullopt);
        QCOMPARE(item(kAccount), std::optional<QString>(u"first"_s));
        QCOMPARE(item(u"ha_token:https://remote.example.org"_s), std::optional<QString>(u"second"_s));
        QCOMPARE(KeychainHelper::loadToken(), u"second"_s);

        QCOMPARE(KeychainHelper::saveConnection(kAddress, u"first"_s), std::nullopt);
        QCOMPARE(KeychainHelper::loadToken(), u"first"_s);
    }

    void anAddressThatFailsTheURLRuleChangesNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("a bare host name") << "homeassistant.local";
        QTest::newRow("another scheme") << "ftp://ha.local";
        QTest::newRow("credentials in the address") << "http://user:pw@ha.local";
        QTest::newRow("an empty address") << "";
    }

    void anAddressThatFailsTheURLRuleChangesNothing()
    {
        QFETCH(QString, address);
        arrange({{u"server_url"_s, kAddress}}, {u"current"_s, u"legacy"_s, u"b"_s, u"c"_s});
        const Stored before = stored();
        KeychainHelper::setLastError(u"kept"_s);

        const std::optional<KeychainHelper::SaveError> error = KeychainHelper::saveConnection(address, u"new"_s);

        QCOMPARE(error, std::optional(KeychainHelper::SaveError{HAAPIError(HAAPIError::Kind::InvalidURL)}));
        QCOMPARE(error->errorDescription(), u"Invalid URL. Use http:// or https:// without credentials in the URL."_s);
        QCOMPARE(stored(), before);
        QCOMPARE(KeychainHelper::lastError(), std::optional<QString>(u"kept"_s));
    }

    void aKeyringFailureStopsTheSaveBeforeAnyFile()
    {
        m_secrets->setWriteFailure(SecretStore::Failure{2, u"no service"_s});
        const std::optional<KeychainHelper::SaveError> error = KeychainHelper::saveConnection(kAddress, u"t"_s);
        QCOMPARE(error, std::optional(KeychainHelper::SaveError{KeychainHelper::StorageError{2}}));
        QCOMPARE(error->errorDescription(), u"Couldn't access the system keyring (2)."_s);
        QVERIFY(!QFileInfo::exists(m_home->path() + u"/.config"_s));
        QCOMPARE(m_prefs->values(), QJsonObject());
        QCOMPARE(m_secrets->items().size(), 0);
    }

    void aFailedConfigurationWriteIsReportedAndTheStoredTokenStays()
    {
        QVERIFY(TempHome::writeFile(m_home->path() + u"/.config"_s, "a file, not a folder"));
        (void)m_prefs->setValue(kBackupKey, u"b"_s);
        const QJsonObject prefs = m_prefs->values();
        putItem(kLegacyAccount, u"c"_s);
        KeychainHelper::setLastError(u"kept"_s);
        const std::optional<KeychainHelper::SaveError> error = KeychainHelper::saveConnection(kAddress, u"t"_s);
        QVERIFY(error.has_value());
        const auto *fileError = std::get_if<FileError>(&error->error);
        QVERIFY(fileError);
        QCOMPARE(fileError->step, FileError::Step::CreateFolder);
        QVERIFY2(error->errorDescription().startsWith(u"Couldn't create the folder "_s),
                 qPrintable(error->errorDescription()));
        QCOMPARE(item(kAccount), std::optional<QString>(u"t"_s));
        // The save stopped at the file: the settings and the older copies are
        // as they were, so nothing is lost before the address is stored.
        QCOMPARE(m_prefs->values(), prefs);
        QCOMPARE(item(kLegacyAccount), std::optional<QString>(u"c"_s));
        QCOMPARE(KeychainHelper::lastError(), std::optional<QString>(u"kept"_s));
    }

    void aFailedSettingsWriteIsReportedAfterEveryStepRan()
    {
        (void)m_prefs->setValue(kBackupKey, u"token in clear"_s);
        putItem(kLegacyAccount, u"c"_s);
        const FileError failure{FileError::Step::Write, m_home->settingsFile(), ENOSPC};
        m_prefs->setWriteFailure(failure);
        KeychainHelper::setLastError(u"kept"_s);

        const std::optional<KeychainHelper::SaveError> error = KeychainHelper::saveConnection(kAddress, u"t"_s);

        QCOMPARE(error, std::optional(KeychainHelper::SaveError{failure}));
        QCOMPARE(item(kAccount), std::optional<QString>(u"t"_s));
        QCOMPARE(item(kLegacyAccount), std::nullopt);
        QCOMPARE(configObject().value(u"server_url"_s), QJsonValue(kAddress));
        QCOMPARE(KeychainHelper::lastError(), std::optional<QString>(u"kept"_s));
    }

    void anOldKeyringItemThatCannotBeDeletedIsMigratedAgainLater()
    {
        putItem(kLegacyAccount, u"old"_s);
        m_secrets->setRemoveFailure(SecretStore::Failure{9, u"locked"_s});

        QCOMPARE(KeychainHelper::loadToken(), u"old"_s);
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);
        QCOMPARE(item(KeychainHelper::account(KeychainHelper::serverURLString())), std::optional<QString>(u"old"_s));
        QCOMPARE(item(kLegacyAccount), std::optional<QString>(u"old"_s));

        m_secrets->setRemoveFailure(std::nullopt);
        QCOMPARE(KeychainHelper::loadToken(), u"old"_s);
        QCOMPARE(item(kLegacyAccount), std::nullopt);
    }

    // --- loading and moving older copies

    void loadingMovesOlderCopiesIntoTheKeyring_data()
    {
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<QJsonValue>("inConfig");
        QTest::addColumn<QJsonValue>("inSettings");
        QTest::addColumn<std::optional<QString>>("underOldAccount");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("migrates");
        const std::optional<QString> noItem;
        const QJsonValue none(QJsonValue::Undefined);
        const auto text = [](const char *t) { return QJsonValue(QString::fromUtf8(t)); };
        const auto some = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };

        QTest::newRow("with nothing anywhere there is no token and nothing is written")
            << noItem << none << none << noItem << "" << false;
        QTest::newRow("a current token alone is returned and nothing is written")
            << some("cur") << none << none << noItem << "cur" << false;
        QTest::newRow("a token only in config.json moves to the keyring")
            << noItem << text("from-config") << none << noItem << "from-config" << true;
        QTest::newRow("a token only in the settings backup moves to the keyring")
            << noItem << none << text("from-settings") << noItem << "from-settings" << true;
        QTest::newRow("a token only under the old keyring account moves to the current one")
            << noItem << none << none << some("from-old-item") << "from-old-item" << true;
        QTest::newRow("config.json's copy comes first, and every older copy is removed")
            << noItem << text("a") << text("b") << some("c") << "a" << true;
        QTest::newRow("the settings backup comes before the old keyring account")
            << noItem << none << text("b") << some("c") << "b" << true;
        QTest::newRow("a current token wins over an older copy, which is removed")
            << some("cur") << text("a") << none << some("c") << "cur" << true;
        QTest::newRow("an older copy with blanks around it is returned as found and stored trimmed")
            << noItem << text(" tok\n") << none << noItem << " tok\n"
            << true;
        QTest::newRow("an empty older copy is no token and moves nothing")
            << noItem << text("") << none << noItem << "" << false;
        QTest::newRow("older copies that are not texts are ignored")
            << noItem << QJsonValue(42) << QJsonValue(true) << noItem << "" << false;
    }

    void loadingMovesOlderCopiesIntoTheKeyring()
    {
        QFETCH(std::optional<QString>, current);
        QFETCH(QJsonValue, inConfig);
        QFETCH(QJsonValue, inSettings);
        QFETCH(std::optional<QString>, underOldAccount);
        QFETCH(QString, expected);
        QFETCH(bool, migrates);

        arrange({{u"server_url"_s, kAddress}, {u"custom"_s, 1}}, {current, inConfig, inSettings, underOldAccount});
        const Stored before = stored();
        KeychainHelper::setLastError(u"earlier failure"_s);

        QCOMPARE(KeychainHelper::loadToken(), expected);
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);

        if (!migrates) {
            QCOMPARE(stored(), before);
            return;
        }
        QCOMPARE(item(kAccount), std::optional<QString>(expected.trimmed()));
        QCOMPARE(item(kLegacyAccount), std::nullopt);
        QCOMPARE(configObject(), (QJsonObject{{u"server_url"_s, kAddress}, {u"custom"_s, 1}}));
        QCOMPARE(m_prefs->contains(kBackupKey), false);
        QCOMPARE(m_prefs->stringValue(kURLKey), std::optional<QString>(kAddress));
        // Once moved, the next load finds only the current item.
        const Stored afterMigration = stored();
        QCOMPARE(KeychainHelper::loadToken(), expected.trimmed());
        QCOMPARE(stored(), afterMigration);
    }

    void aFailedLoadGivesNoTokenAndSaysWhy_data()
    {
        QTest::addColumn<QString>("failing"); // read, write
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        const QByteArray withLegacy = jsonText("{'server_url': 'http://ha.local:8123', 'token': 'legacy'}");
        QTest::newRow("an unreadable keyring, in English") << "read" << QByteArray() << "en"
                                                           << "Couldn't access the system keyring (7).";
        QTest::newRow("an unreadable keyring, in Portuguese") << "read" << QByteArray() << "pt"
                                                              << "Não foi possível acessar o chaveiro do sistema (7).";
        QTest::newRow("a found older copy that cannot be stored is not returned")
            << "write" << withLegacy << "en"
            << "Couldn't access the system keyring (7).";
        QTest::newRow("an older copy found under an address that fails the URL rule is not returned")
            << "" << jsonText("{'server_url': 'ha.local', 'token': 'legacy'}") << "en"
            << "Invalid URL. Use http:// or https:// without credentials in the URL.";
    }

    void aFailedLoadGivesNoTokenAndSaysWhy()
    {
        QFETCH(QString, failing);
        QFETCH(QByteArray, file);
        QFETCH(QString, language);
        QFETCH(QString, message);
        L10n::setForcedLanguage(language);
        if (!file.isEmpty())
            QVERIFY(TempHome::writeFile(config(), file));
        putItem(kLegacyAccount, u"c"_s);
        const SecretStore::Failure failure{7, u"broken"_s};
        if (failing == "read"_L1)
            m_secrets->setReadFailure(failure);
        else if (failing == "write"_L1)
            m_secrets->setWriteFailure(failure);

        QCOMPARE(KeychainHelper::loadToken(), QString());
        QCOMPARE(KeychainHelper::lastError(), std::optional<QString>(message));
        if (!file.isEmpty())
            QCOMPARE(TempHome::readFile(config()), file);

        // A later load that succeeds clears the message.
        m_secrets->setReadFailure(std::nullopt);
        m_secrets->setWriteFailure(std::nullopt);
        QFile::remove(config());
        m_secrets->clear();
        QCOMPARE(KeychainHelper::loadToken(), QString());
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);
    }

    void anUnreadableOldKeyringItemMattersOnlyWhenItIsConsulted_data()
    {
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<QJsonValue>("inConfig");
        QTest::addColumn<QJsonValue>("inSettings");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("fails");
        const QJsonValue none(QJsonValue::Undefined);
        const auto text = [](const char *t) { return QJsonValue(QString::fromUtf8(t)); };
        QTest::newRow("even a current token is not returned when the old account cannot be read")
            << std::optional<QString>(u"cur"_s) << none << none << "" << true;
        QTest::newRow("a token in config.json means the old account is never read")
            << std::optional<QString>() << text("a") << none << "a" << false;
        QTest::newRow("a settings backup means the old account is never read")
            << std::optional<QString>(u"cur"_s) << none << text("b") << "cur" << false;
    }

    void anUnreadableOldKeyringItemMattersOnlyWhenItIsConsulted()
    {
        QFETCH(std::optional<QString>, current);
        QFETCH(QJsonValue, inConfig);
        QFETCH(QJsonValue, inSettings);
        QFETCH(QString, expected);
        QFETCH(bool, fails);

        m_secrets->setUnreadableAccount(kLegacyAccount, SecretStore::Failure{11, u"locked"_s});
        arrange({{u"server_url"_s, kAddress}}, {current, inConfig, inSettings, std::nullopt});
        const Stored before = stored();

        QCOMPARE(KeychainHelper::loadToken(), expected);
        QCOMPARE(m_secrets->readCount(kLegacyAccount), fails ? 1 : 0);
        if (fails) {
            QCOMPARE(KeychainHelper::lastError(),
                     std::optional<QString>(u"Couldn't access the system keyring (11)."_s));
            QCOMPARE(stored(), before);
        } else {
            QCOMPARE(KeychainHelper::lastError(), std::nullopt);
            QCOMPARE(item(kAccount), std::optional<QString>(expected));
            QVERIFY(!configObject().contains(u"token"_s));
            QVERIFY(!m_prefs->contains(kBackupKey));
        }
    }

    // --- isolation for the screenshot mode

    void isolationLeavesTheRealStoresAlone()
    {
        arrange({{u"server_url"_s, kAddress},
                 {u"ignored_entity_suffixes"_s, QJsonArray{u"_x"_s}},
                 {u"strip_scene_prefixes"_s, QJsonArray{u"P "_s}},
                 {u"script_commands"_s, QJsonArray{QJsonObject{{u"entity_id"_s, u"script.a"_s}}}}},
                {std::nullopt, u"legacy"_s, u"b"_s, u"c"_s});
        (void)m_prefs->setValue(kURLKey, u"http://b.local"_s);
        putItem(KeychainHelper::account(u"http://homeassistant.local:8123"_s), u"real"_s);
        const Stored before = stored();

        KeychainHelper::setIsolatedForTesting(true);
        QVERIFY(KeychainHelper::isIsolatedForTesting());
        QCOMPARE(KeychainHelper::serverURLString(), u"http://homeassistant.local:8123"_s);
        QCOMPARE(KeychainHelper::ignoredEntitySuffixes(), QStringList());
        QCOMPARE(KeychainHelper::stripScenePrefixes(), QStringList());
        QCOMPARE(KeychainHelper::scriptCommands().size(), 0);
        QCOMPARE(KeychainHelper::loadToken(), QString());

        QCOMPARE(KeychainHelper::saveConnection(u"http://homeassistant.local:8123"_s, u" t "_s), std::nullopt);
        QCOMPARE(KeychainHelper::loadToken(), u"t"_s);
        // An empty token is kept as an empty text rather than deleted.
        QCOMPARE(KeychainHelper::saveConnection(u"http://homeassistant.local:8123"_s, QString()), std::nullopt);
        QCOMPARE(KeychainHelper::isolatedTokens().items().value(
                     {kService, u"ha_token:http://homeassistant.local:8123"_s}, u"missing"_s),
                 QString());
        QCOMPARE(KeychainHelper::loadToken(), QString());

        QCOMPARE(stored(), before);
        QCOMPARE(TempHome::keptCopies(config()), QStringList());
    }

    void isolationMovesAnOlderCopyOnlyWithinItsOwnTable()
    {
        KeychainHelper::setIsolatedForTesting(true);
        QCOMPARE(KeychainHelper::isolatedTokens().write(kService, kLegacyAccount, u"old"_s), std::nullopt);
        QCOMPARE(KeychainHelper::loadToken(), u"old"_s);
        QCOMPARE(
            KeychainHelper::isolatedTokens().items().value({kService, u"ha_token:http://homeassistant.local:8123"_s}),
            u"old"_s);
        QVERIFY(!QFileInfo::exists(m_home->path() + u"/.config"_s));
        QCOMPARE(m_secrets->items().size(), 0);
        QCOMPARE(m_prefs->values(), QJsonObject());
    }
};

QTEST_GUILESS_MAIN(TestKeychainHelper)
#include "tst_keychainhelper.moc"
