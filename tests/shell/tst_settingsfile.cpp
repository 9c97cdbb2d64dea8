// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// settings.json of the running program, as the shell builds its store: the
// address a connection save writes and the preferences the user picks share
// the file. Saves and picks in every order, each save awaited or still
// running while the user picks, then a restart that reads the file afresh:
// every key holds the last value given to it.

#include "TempHome.h"
#include "connection/storage/InMemorySecretStore.h"
#include "connection/storage/JsonFilePreferenceStore.h"
#include "connection/storage/KeychainHelper.h"
#include "model/L10n.h"
#include "shell/HomeAssistantShellStore.h"
#include "store/HomeAssistantStore.h"
#include "store/settings/PersistedSettings.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using Keys = PersistedSettings::Keys;

namespace {

// Steps: 'A' and 'B' save a server address (A first), 'm' picks the
// temperature for the tray icon, 't' picks the light theme.
const QString firstAddress = u"http://first.test:8123"_s;
const QString secondAddress = u"http://second.test:8123"_s;

QString describe(const QString &steps)
{
    QStringList words;
    for (const QChar step : steps) {
        switch (step.unicode()) {
        case 'A':
            words << u"save one address"_s;
            break;
        case 'B':
            words << u"save another"_s;
            break;
        case 'm':
            words << u"pick the tray's temperature"_s;
            break;
        case 't':
            words << u"pick the light theme"_s;
            break;
        }
    }
    return words.join(u", "_s);
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void cleanup()
    {
        KeychainHelper::setPreferenceStore(nullptr);
        KeychainHelper::setSecretStore(nullptr);
    }

    void everyKeySurvivesARestart_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("awaitEachSave");
        QString steps = u"ABmt"_s;
        std::sort(steps.begin(), steps.end());
        do {
            if (steps.indexOf(u'A') > steps.indexOf(u'B'))
                continue;
            for (const bool awaited : {true, false}) {
                const QString name = describe(steps) + (awaited ? u" (each save ends before the next step)"_s
                                                                : u" (picked while the saves run)"_s);
                QTest::newRow(qPrintable(name)) << steps << awaited;
            }
        } while (std::next_permutation(steps.begin(), steps.end()));
    }

    void everyKeySurvivesARestart()
    {
        QFETCH(QString, steps);
        QFETCH(bool, awaitEachSave);
        TempHome home;
        InMemorySecretStore keyring;
        KeychainHelper::setSecretStore(&keyring);

        {
            JsonFilePreferenceStore settings(home.settingsFile());
            KeychainHelper::setPreferenceStore(&settings);
            HomeAssistantShellStore shell;
            HomeAssistantStore *store = shell.store();
            QTRY_VERIFY(store->hasLoadedCredentials());
            QSignalSpy saved(store, &HomeAssistantStore::connectionSettingsSaved);
            QSignalSpy themePicked(&shell, &ShellStore::themeModeChanged);
            int asked = 0;
            for (const QChar step : std::as_const(steps)) {
                switch (step.unicode()) {
                case 'A':
                case 'B':
                    QVERIFY(store->saveSettingsAndConnect(step == u'A' ? firstAddress : secondAddress, QString()));
                    ++asked;
                    break;
                case 'm':
                    store->settings()->setMenuBarDisplayMode(MenuBarDisplayMode::PrimaryTemperature);
                    break;
                case 't':
                    store->settings()->setThemeMode(AppThemeMode::Light);
                    break;
                }
                if (awaitEachSave)
                    QTRY_COMPARE(saved.count(), asked);
            }
            QTRY_COMPARE(saved.count(), asked);
            for (const QList<QVariant> &answer : std::as_const(saved))
                QCOMPARE(answer.first().toBool(), true);
            QCOMPARE(themePicked.count(), 1);
            QCOMPARE(shell.themeMode(), AppThemeMode::Light);
            KeychainHelper::setPreferenceStore(nullptr);
        }

        // The file read afresh holds every key.
        JsonFilePreferenceStore reread(home.settingsFile());
        QCOMPARE(reread.stringValue(QString::fromLatin1(KeychainHelper::serverURLKey)), secondAddress);
        QCOMPARE(reread.stringValue(Keys::menuBarDisplayMode), u"temp"_s);
        QCOMPARE(reread.stringValue(Keys::themeMode), u"light"_s);

        // And the program started again shows them.
        KeychainHelper::setPreferenceStore(&reread);
        HomeAssistantShellStore again;
        QCOMPARE(again.menuBarDisplayMode(), MenuBarDisplayMode::PrimaryTemperature);
        QCOMPARE(again.store()->settings()->themeMode(), AppThemeMode::Light);
        QCOMPARE(again.themeMode(), AppThemeMode::Light);
        QTRY_VERIFY(again.store()->hasLoadedCredentials());
        QCOMPARE(again.store()->serverURLString(), secondAddress);
    }
};

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
