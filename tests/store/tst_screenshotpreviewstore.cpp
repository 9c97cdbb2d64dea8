// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The screenshot preview store: the sample home on fixed settings, built at
// once, and cut off from the user's settings, credentials and history
// whatever services it is handed.

#include "Ids.h"
#include "StoreFixture.h"
#include "model/L10n.h"
#include "store/audit/AuditLogger.h"
#include "store/commands/CommandRoad.h"
#include "store/models/SceneListModel.h"
#include "store/settings/PersistedSettings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Op = FakeHomeAssistantAPI::Operation;

namespace {

// The user's own settings, as a file would hold them.
QJsonObject usersSettings()
{
    using Keys = PersistedSettings::Keys;
    return {{Keys::themeMode, u"light"_s},          {Keys::language, u"en"_s},
            {Keys::autoCheckUpdates, true},         {Keys::requireBiometrics, true},
            {Keys::hotKeyEnabled, false},           {Keys::confirmTurnOffAll, true},
            {Keys::powerSensor, u"sensor.meter"_s}, {Keys::menuBarDisplayMode, u"power"_s}};
}

// The services of the application, with the user's data in them: a preview
// built on them must leave all of it alone.
struct UsersServices {
    QTemporaryDir dir;
    AuditLogger history{dir.filePath(u"audit.json"_s)};
    FakeScheduler scheduler;
    FailingPreferenceStore defaults{usersSettings()};
    FakeCredentialStorage credentials{&scheduler};
    FakeHomeAssistantAPI *client = new FakeHomeAssistantAPI; // the store's once built

    HomeAssistantStore::Services services()
    {
        HomeAssistantStore::Services given;
        given.client = client;
        given.defaults = &defaults;
        given.credentials = &credentials;
        given.scheduler = &scheduler;
        given.audit = &history;
        return given;
    }
};

} // namespace

class ScreenshotPreviewStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"pt"_s); }
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void showsTheSampleHomeInDemoModeAtOnce()
    {
        UsersServices user;
        const std::unique_ptr<HomeAssistantStore> store = HomeAssistantStore::makeScreenshotDemoStore(user.services());
        QVERIFY(store->isScreenshotPreview());
        QCOMPARE(store->connectionStatus(), HAConnectionStatus::demoMode(u"homeassistant.local"_s));
        QCOMPARE(store->serverURLString(), u"http://homeassistant.local:8123"_s);
        QCOMPARE(store->accessToken(), QString());
        QVERIFY(!store->isLoading());
        QVERIFY(store->hasLoadedCredentials());
        QCOMPARE(idsOf(store->rooms()), idsOf(HARoom::defaultRooms()));
        QCOMPARE(idsOf(store->devices()), idsOf(HADeviceItem::defaultMockupDevices()));
        QCOMPARE(idsOf(store->scenes()), idsOf(HASceneItem::defaultMockupScenes()));
        QCOMPARE(store->view()->selectedRoom().id, HARoom::favoritesId);
        QVERIFY(!store->view()->isShowingSettings());
        QVERIFY(!store->view()->selectedDeviceForDetail());
        QVERIFY(store->commands().confirmed().copies().isEmpty()); // every device is its own reported state
        for (const HADeviceItem &device : store->devices())
            QCOMPARE(*store->commands().confirmed().find(device.id), device);
    }

    void theFirstSceneIsTheActiveOne()
    {
        const std::unique_ptr<HomeAssistantStore> store = HomeAssistantStore::makeScreenshotDemoStore();
        const QList<HASceneItem> &scenes = store->scenes();
        QVERIFY(!scenes.isEmpty());
        QCOMPARE(activeSceneIdOf(scenes), std::optional<QString>(scenes.first().id));
        for (qsizetype i = 0; i < scenes.size(); ++i)
            QCOMPARE(scenes.at(i).isActive, i == 0);
        QCOMPARE(store->sceneModel()->data(store->sceneModel()->index(0), SceneListModel::IsActiveRole).toBool(), true);
    }

    // The preview's own values, not the user's nor the defaults.
    void hasFixedSettings()
    {
        UsersServices user;
        const std::unique_ptr<HomeAssistantStore> store = HomeAssistantStore::makeScreenshotDemoStore(user.services());
        const PersistedSettings &settings = *store->settings();
        QCOMPARE(settings.themeMode(), AppThemeMode::Dark);
        QCOMPARE(settings.language(), AppLanguage::Pt);
        QCOMPARE(settings.hotKeyEnabled(), true);
        QCOMPARE(settings.autoCheckUpdates(), false);
        QCOMPARE(settings.requireBiometricsForSensitiveActions(), false);
        QCOMPARE(settings.confirmTurnOffAll(), false);
        QCOMPARE(settings.defaultOpeningRoomId(), HARoom::favoritesId);
        QCOMPARE(settings.menuBarDisplayMode(), MenuBarDisplayMode::ActiveLights);
        QCOMPARE(settings.temperatureSensorId(), QString());
        QCOMPARE(settings.powerSensorId(), QString());
        QVERIFY(settings.favoriteOverrides().isEmpty());
    }

    // Built on the application's services, it reads and writes none of the
    // user's storage: every setting changes in memory only, the credential
    // storage is never asked (not even by a save), and commands leave no
    // entry in the history, which is given and stays empty.
    void leavesTheUsersSettingsCredentialsAndHistoryAlone()
    {
        UsersServices user;
        const std::unique_ptr<HomeAssistantStore> store = HomeAssistantStore::makeScreenshotDemoStore(user.services());
        PersistedSettings &settings = *store->settings();
        settings.setThemeMode(AppThemeMode::Light);
        settings.setLanguage(AppLanguage::En);
        settings.setHotKeyEnabled(false);
        settings.setAutoCheckUpdates(true);
        settings.setConfirmTurnOffAll(true);
        settings.setMenuBarDisplayMode(MenuBarDisplayMode::TotalPower);
        settings.setPowerSensorId(u"sensor.other"_s);
        store->toggleFavorite(store->devices().first().id);
        QCOMPARE(settings.themeMode(), AppThemeMode::Light);
        QCOMPARE(settings.language(), AppLanguage::En);

        const QString light = store->devices().first().id;
        store->toggleDevice(light);
        store->activateScene(store->scenes().last().id);
        QVERIFY(store->saveSettingsAndConnect(u"http://192.168.1.20:8123"_s, u"secret"_s));
        user.scheduler.advance(10s);
        QTRY_COMPARE(store->serverURLString(), u"http://192.168.1.20:8123"_s);

        QCOMPARE(user.defaults.values(), usersSettings());
        QCOMPARE(user.credentials.loadCount(), 0);
        QVERIFY(user.credentials.saves().isEmpty());
        QVERIFY(user.history.entries().isEmpty());
        QTRY_VERIFY(!user.history.isSaving());
        QVERIFY(!QFileInfo::exists(user.history.logFilePath()));
    }

    // The same services given to an ordinary store in demo mode: the history
    // records the command, so the preview's silence above is its own doing.
    void anOrdinaryDemoStoreOnTheSameServicesRecords()
    {
        UsersServices user;
        HomeAssistantStore store(user.services(), false);
        user.scheduler.runDue();
        QCOMPARE(store.connectionStatus().kind(), HAConnectionStatus::Kind::DemoMode);
        QVERIFY(!store.isScreenshotPreview());
        store.toggleDevice(store.devices().first().id);
        user.scheduler.advance(10s);
        QVERIFY(!user.history.entries().isEmpty());
    }

    // The sample home's names follow the language, in the preview as in an
    // ordinary store in demo mode, and what was changed stays changed.
    void theSampleHomeFollowsTheLanguage_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("the screenshot preview") << true;
        QTest::newRow("an ordinary store in demo mode") << false;
    }

    void theSampleHomeFollowsTheLanguage()
    {
        QFETCH(bool, preview);
        UsersServices user;
        std::unique_ptr<HomeAssistantStore> store = preview
                                                        ? HomeAssistantStore::makeScreenshotDemoStore(user.services())
                                                        : std::make_unique<HomeAssistantStore>(user.services(), false);
        user.scheduler.runDue();
        const auto names = [](const auto &items) {
            QStringList names;
            for (const auto &item : items)
                names.append(item.name);
            return names;
        };

        store->settings()->setLanguage(AppLanguage::Pt);
        QCOMPARE(names(store->devices()), names(HADeviceItem::defaultMockupDevices()));
        const HADeviceItem first = store->devices().first();
        store->toggleDevice(first.id);
        user.scheduler.advance(10s);
        QCOMPARE(store->device(first.id)->isOn, !first.isOn);

        store->settings()->setLanguage(AppLanguage::En);
        QCOMPARE(names(store->devices()), names(HADeviceItem::defaultMockupDevices()));
        QCOMPARE(names(store->scenes()), names(HASceneItem::defaultMockupScenes()));
        QVERIFY(store->device(first.id)->name != first.name);
        QCOMPARE(store->device(first.id)->isOn, !first.isOn);
        QCOMPARE(store->commands().confirmed().find(first.id)->name, store->device(first.id)->name);
        if (preview)
            QVERIFY(store->scenes().first().isActive);
    }

    // The preview's language is its own: its texts are made in it while it
    // lives, and once it is gone the process's text language is the one it
    // found, whatever the preview was switched to.
    void leavesTheTextLanguageAsItFoundIt_data()
    {
        QTest::addColumn<QStringList>("before"); // empty: the system's language is followed
        QTest::addColumn<bool>("switchedToEnglish");
        QTest::newRow("the system's language, the preview left in Portuguese") << QStringList() << false;
        QTest::newRow("the system's language, the preview switched to English") << QStringList() << true;
        QTest::newRow("English, the preview left in Portuguese") << QStringList{u"en"_s} << false;
        QTest::newRow("Brazilian Portuguese, the preview switched to English") << QStringList{u"pt-BR"_s} << true;
    }

    void leavesTheTextLanguageAsItFoundIt()
    {
        QFETCH(QStringList, before);
        QFETCH(bool, switchedToEnglish);
        const std::optional<QString> language =
            before.isEmpty() ? std::nullopt : std::optional<QString>(before.first());
        L10n::setForcedLanguage(language);
        {
            UsersServices user;
            const std::unique_ptr<HomeAssistantStore> store =
                HomeAssistantStore::makeScreenshotDemoStore(user.services());
            QCOMPARE(L10n::forcedLanguage(), std::optional<QString>(u"pt"_s));
            if (switchedToEnglish) {
                store->settings()->setLanguage(AppLanguage::En);
                QCOMPARE(L10n::forcedLanguage(), std::optional<QString>(u"en"_s));
            }
        }
        QCOMPARE(L10n::forcedLanguage(), language);
    }

    // Someone else's choice made while the preview lived stands.
    void aLanguageChosenMeanwhileStands()
    {
        L10n::setForcedLanguage(u"en"_s);
        std::unique_ptr<HomeAssistantStore> preview = HomeAssistantStore::makeScreenshotDemoStore();
        UsersServices user;
        HomeAssistantStore store(user.services(), false);
        store.settings()->setLanguage(AppLanguage::Pt);
        store.settings()->setLanguage(AppLanguage::System);
        preview.reset();
        QCOMPARE(L10n::forcedLanguage(), std::nullopt);
    }

    // Building it asks nothing of the server and leaves no work waiting.
    void startsNoRequestAndNoTask()
    {
        UsersServices user;
        FakeHomeAssistantAPI *client = user.client;
        const std::unique_ptr<HomeAssistantStore> store = HomeAssistantStore::makeScreenshotDemoStore(user.services());
        QCOMPARE(user.scheduler.pendingCount(), 0);
        store->connectToHomeAssistant();
        store->resyncAfterWake();
        store->networkDidBecomeAvailable();
        user.scheduler.advance(60s);
        QVERIFY(client->calls().isEmpty());
        QCOMPARE(client->socketConnects(), 0);
        QCOMPARE(store->connectionStatus().kind(), HAConnectionStatus::Kind::DemoMode);
    }

    // On its own, with its own client and clock, it goes cleanly.
    void standsAloneAndGoesCleanly()
    {
        std::unique_ptr<HomeAssistantStore> store = HomeAssistantStore::makeScreenshotDemoStore();
        store->toggleDevice(store->devices().first().id);
        store->view()->showToast(u"Hello"_s, false);
        QTest::qWait(20);
        store.reset();
    }
};

QTEST_GUILESS_MAIN(ScreenshotPreviewStoreTest)
#include "tst_screenshotpreviewstore.moc"
