// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs inside run-with-keyring.sh --no-keyring: a private session bus on which
// no Secret Service runs and none can be started.
#include "JsonText.h"
#include "TempHome.h"
#include "connection/storage/InMemorySecretStore.h"
#include "connection/storage/JsonFilePreferenceStore.h"
#include "connection/storage/KeychainHelper.h"
#include "connection/storage/LibsecretSecretStore.h"
#include "model/L10n.h"

#include <QtTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kService = QString::fromLatin1(KeychainHelper::keychainService);

QString testRoot()
{
    return qEnvironmentVariable("MOXEL_TEST_ROOT");
}

} // namespace

class TestNoSecretService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<JsonFilePreferenceStore> m_prefs;

    // The log says what failed and why, and nothing more.
    static void expectKeyringWarning(const char *operation)
    {
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(
                              u"^keyring %1 failed: \"g-dbus-error-quark: [^\"]*org.freedesktop.secrets[^\"]*\"$"_s.arg(
                                  QLatin1StringView(operation))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!testRoot().isEmpty(), "run this test through tests/connection/run-with-keyring.sh --no-keyring");
        QVERIFY(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    }

    void init()
    {
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
        m_prefs = std::make_unique<JsonFilePreferenceStore>(m_home->settingsFile());
        KeychainHelper::setSecretStore(nullptr); // the system keyring, which is not there
        KeychainHelper::setPreferenceStore(m_prefs.get());
        KeychainHelper::setLastError(std::nullopt);
        L10n::setForcedLanguage(u"en"_s);
    }

    void cleanup()
    {
        KeychainHelper::setPreferenceStore(nullptr);
        L10n::setForcedLanguage(std::nullopt);
        m_prefs.reset();
        m_home.reset();
    }

    void everyKeyringOperationFails()
    {
        LibsecretSecretStore keyring;
        for (const char *operation : {"lookup", "store", "clear"})
            expectKeyringWarning(operation);
        const SecretStore::Lookup lookup = keyring.read(kService, u"ha_token:http://ha.local"_s);
        QVERIFY(lookup.failure.has_value());
        QCOMPARE(lookup.secret, std::nullopt);
        QVERIFY(keyring.write(kService, u"ha_token:http://ha.local"_s, u"t"_s).has_value());
        // No service is not the same as no item: deleting must not pass as done.
        QVERIFY(keyring.remove(kService, u"ha_token:http://ha.local"_s).has_value());
    }

    void savingReportsTheKeyringErrorAndWritesTheTokenNowhere_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("in English") << "en"
                                    << "^Couldn't access the system keyring \\(-?\\d+\\)\\.$";
        QTest::newRow("in Portuguese") << "pt"
                                       << "^Não foi possível acessar o chaveiro do sistema \\(-?\\d+\\)\\.$";
    }

    void savingReportsTheKeyringErrorAndWritesTheTokenNowhere()
    {
        QFETCH(QString, language);
        QFETCH(QString, pattern);
        L10n::setForcedLanguage(language);
        const QByteArray token = "no-keyring-token-93ab";
        expectKeyringWarning("store");

        const std::optional<KeychainHelper::SaveError> error =
            KeychainHelper::saveConnection(u"http://ha.local:8123"_s, QString::fromUtf8(token));

        QVERIFY(error.has_value());
        QVERIFY(std::holds_alternative<KeychainHelper::StorageError>(error->error));
        QVERIFY2(QRegularExpression(pattern).match(error->errorDescription()).hasMatch(),
                 qPrintable(error->errorDescription()));
        QVERIFY(!QFileInfo::exists(m_home->path() + u"/.config"_s));
        QCOMPARE(TempHome::filesContaining(testRoot(), token), QStringList());
    }

    void loadingReportsTheKeyringErrorAndLeavesAnOlderCopyWhereItWas()
    {
        const QByteArray config = jsonText("{'server_url': 'http://ha.local:8123', 'token': 'older-copy-58d1'}");
        QVERIFY(TempHome::writeFile(m_home->configFile(), config));
        QCOMPARE(m_prefs->setValue(u"moxel.themeMode"_s, u"light"_s), std::nullopt);
        const QByteArray settings = *TempHome::readFile(m_home->settingsFile());
        expectKeyringWarning("lookup");

        QCOMPARE(KeychainHelper::loadToken(), QString());

        const std::optional<QString> message = KeychainHelper::lastError();
        QVERIFY(message.has_value());
        QVERIFY2(message->startsWith(u"Couldn't access the system keyring ("_s), qPrintable(*message));
        QCOMPARE(TempHome::readFile(m_home->configFile()), config);
        QCOMPARE(TempHome::readFile(m_home->settingsFile()), settings);
        QCOMPARE(TempHome::filesContaining(testRoot(), "older-copy-58d1"), QStringList{m_home->configFile()});
    }

    void theIsolatedModeStillWorksWithoutAKeyring()
    {
        KeychainHelper::setIsolatedForTesting(true);
        QCOMPARE(KeychainHelper::saveConnection(u"http://homeassistant.local:8123"_s, u"t"_s), std::nullopt);
        QCOMPARE(KeychainHelper::loadToken(), u"t"_s);
        QCOMPARE(KeychainHelper::lastError(), std::nullopt);
        KeychainHelper::setIsolatedForTesting(false);
        KeychainHelper::isolatedTokens().clear();
    }
};

QTEST_GUILESS_MAIN(TestNoSecretService)
#include "tst_nosecretservice.moc"
