// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeHomeAssistantAPI.h"
#include "Ids.h"
#include "StoreFixture.h"
#include "connection/storage/InMemorySecretStore.h"
#include "connection/storage/KeychainHelper.h"
#include "model/L10n.h"
#include "store/EventLoopScheduler.h"
#include "store/settings/KeyringCredentialStorage.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Op = FakeHomeAssistantAPI::Operation;

namespace {

// A keyring that is locked and waiting for its password: every call blocks
// its thread until the test lets it through.
class LockedKeyring final : public SecretStore
{
public:
    Lookup read(const QString &service, const QString &account) override
    {
        wait();
        return m_items.read(service, account);
    }
    std::optional<Failure> write(const QString &service, const QString &account, const QString &secret) override
    {
        wait();
        return m_items.write(service, account, secret);
    }
    std::optional<Failure> remove(const QString &service, const QString &account) override
    {
        wait();
        return m_items.remove(service, account);
    }

    void unlock(int calls) { m_gate.release(calls); }
    [[nodiscard]] int waitingCalls() const { return m_waiting.loadAcquire(); }
    InMemorySecretStore &items() { return m_items; }

private:
    void wait()
    {
        m_waiting.fetchAndAddOrdered(1);
        m_gate.acquire();
        m_waiting.fetchAndAddOrdered(-1);
    }

    InMemorySecretStore m_items;
    QSemaphore m_gate;
    QAtomicInt m_waiting;
};

} // namespace

class StoreConstructionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void untilTheKeyringAnswersTheStoreIsConnectingWithNothingToShow()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start(true, false);
        QVERIFY(!s.hasLoadedCredentials());
        QCOMPARE(s.connectionStatus(), HAConnectionStatus::connecting());
        QCOMPARE(s.rooms().size(), 1);
        QVERIFY(s.rooms().first().isFavorites());
        QVERIFY(s.devices().isEmpty()); // no sample devices flash by before a real home
        QVERIFY(s.scenes().isEmpty());
        QVERIFY(s.isLoading());
        s.connectToHomeAssistant(false);
        s.networkDidBecomeAvailable();
        QCOMPARE(fx.client->waitingTotal(), 0);
        QCOMPARE(fx.credentials.loadCount(), 1);
    }

    void firstLaunchShowsTheSampleHomeAndAsksForSettings()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start();
        QCOMPARE(s.rooms(), HARoom::defaultRooms());
        QCOMPARE(idsOf(s.devices()), idsOf(HADeviceItem::defaultMockupDevices()));
        QCOMPARE(s.scenes(), HASceneItem::defaultMockupScenes());
        QCOMPARE(s.connectionStatus(), HAConnectionStatus::demoMode(u"homeassistant.local"_s));
        QVERIFY(s.view()->isShowingSettings());
        QVERIFY(!s.isLoading());
        QVERIFY(s.commands().confirmed().copies().isEmpty()); // every device is its own reported state
        for (const HADeviceItem &device : s.devices())
            QCOMPARE(*s.commands().confirmed().find(device.id), device);
        QCOMPARE(fx.client->waitingTotal(), 0);
        QVERIFY(!s.view()->toast());
        QVERIFY(s.device(s.devices().first().id)); // the index covers the sample devices
    }

    // A token kept with blanks around it is sent without them by every
    // request: the sync, the socket and a command.
    void aStoredTokenIsSentWithoutItsBlanks()
    {
        StoreFixture fx;
        fx.credentials.stored.token = u"  token\n"_s;
        HomeAssistantStore &s = fx.startSynced({StoreFixture::state(u"switch.cafe"_s, u"off"_s)});
        QCOMPARE(s.accessToken(), u"token"_s);
        QCOMPARE(fx.client->lastCall(Op::States).token, u"token"_s);
        QCOMPARE(fx.client->socketToken(), u"token"_s);
        s.toggleDevice(u"switch.cafe"_s);
        fx.runDue();
        QCOMPARE(fx.client->callCount(Op::Service), 1);
        QCOMPARE(fx.client->lastCall(Op::Service).token, u"token"_s);
    }

    // Blanks alone are no token: the sample home, as on a first launch,
    // rather than a connection that never starts.
    void aTokenOfBlanksIsNoToken()
    {
        StoreFixture fx;
        fx.credentials.stored.token = u" \t "_s;
        HomeAssistantStore &s = fx.start();
        QVERIFY(!s.hasCredentials());
        QVERIFY(!s.isLoading());
        QCOMPARE(s.connectionStatus(), HAConnectionStatus::demoMode(u"homeassistant.local"_s));
        QCOMPARE(idsOf(s.devices()), idsOf(HADeviceItem::defaultMockupDevices()));
        QVERIFY(s.view()->isShowingSettings());
        QCOMPARE(fx.client->waitingTotal(), 0);
    }

    void aStoredTokenConnectsAtOnce()
    {
        StoreFixture fx;
        fx.credentials.stored.token = u"token"_s;
        HomeAssistantStore &s = fx.start();
        QCOMPARE(s.rooms().size(), 1);
        QVERIFY(s.devices().isEmpty());
        QVERIFY(s.scenes().isEmpty());
        QVERIFY(s.isLoading());
        QVERIFY(!s.view()->isShowingSettings());
        QVERIFY(s.commands().confirmed().copies().isEmpty());
        QCOMPARE(s.connectionStatus(), HAConnectionStatus::connecting());
        QCOMPARE(fx.client->callCount(Op::States), 1);
    }

    void withoutAutomaticConnectionNothingStarts_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("kind");
        QTest::newRow("with a token it stays connecting") << u"token"_s << int(HAConnectionStatus::Kind::Connecting);
        QTest::newRow("without one it is demo mode") << QString() << int(HAConnectionStatus::Kind::DemoMode);
    }

    void withoutAutomaticConnectionNothingStarts()
    {
        QFETCH(QString, token);
        QFETCH(int, kind);
        StoreFixture fx;
        fx.credentials.stored.token = token;
        HomeAssistantStore &s = fx.start(false);
        QCOMPARE(int(s.connectionStatus().kind()), kind);
        QVERIFY(!s.isLoading());
        QVERIFY(!s.view()->isShowingSettings());
        QCOMPARE(fx.client->waitingTotal(), 0);
    }

    void aKeyringFailureGivesOneErrorToastAndDemoMode()
    {
        StoreFixture fx;
        fx.credentials.stored.error = u"Couldn't access the system keyring (2)."_s;
        HomeAssistantStore &s = fx.start();
        QSignalSpy toasts(s.view(), &ViewState::toastChanged);
        QVERIFY(s.view()->toast());
        QCOMPARE(s.view()->toast()->text, u"Couldn't access the system keyring (2)."_s);
        QVERIFY(s.view()->toast()->isError);
        QCOMPARE(s.connectionStatus().kind(), HAConnectionStatus::Kind::DemoMode);
        fx.scheduler.advance(3500ms);
        QCOMPARE(toasts.count(), 1); // dismissed, never shown again
        QVERIFY(!s.view()->toast());
    }

    // The toast goes after a few seconds, mostly unseen; why the saved
    // connection was not used stays published for the settings window, in
    // the language of the moment, until a save succeeds.
    void aSavedConnectionThatWasNotUsedIsExplainedUntilASaveSucceeds()
    {
        StoreFixture fx;
        const KeychainHelper::SaveError failure{
            FileError{FileError::Step::ForeignLinkTarget, u"/home/ana/.config/moxel/config.json"_s, EPERM}};
        fx.credentials.stored.failure = failure;
        fx.credentials.stored.error = failure.errorDescription();
        HomeAssistantStore &s = fx.start();
        QSignalSpy changes(&s, &HomeAssistantStore::storedConnectionProblemChanged);
        const QString english = u"The connection saved on this computer wasn't used. The file "
                                "/home/ana/.config/moxel/config.json is a symbolic link into another user's "
                                "folder; it was left unchanged."_s;
        QCOMPARE(s.storedConnectionProblem(), english);
        fx.scheduler.advance(3500ms);
        QVERIFY(!s.view()->toast());
        QCOMPARE(s.storedConnectionProblem(), english);

        L10n::setForcedLanguage(u"pt"_s);
        s.settings()->setLanguage(AppLanguage::Pt);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(s.storedConnectionProblem(),
                 u"A conexão salva neste computador não foi usada. O arquivo /home/ana/.config/moxel/config.json é "
                 "um link simbólico para uma pasta de outro usuário; ele não foi alterado."_s);
        L10n::setForcedLanguage(u"en"_s);

        fx.credentials.saveError = u"refused"_s;
        QVERIFY(s.saveSettingsAndConnect(u"http://ha.local:8123"_s, u"token"_s));
        fx.scheduler.advance(10ms);
        QCOMPARE(s.storedConnectionProblem(), english);
        fx.credentials.saveError.reset();
        QVERIFY(s.saveSettingsAndConnect(u"http://ha.local:8123"_s, u"token"_s));
        fx.scheduler.advance(10ms);
        QCOMPARE(s.storedConnectionProblem(), QString());
        QCOMPARE(changes.count(), 2);
    }

    void aSaveAskedBeforeTheLoadAnsweredStillWins()
    {
        StoreFixture fx;
        FakeCredentialStorage held; // answers only when told
        held.stored.token = u"old"_s;
        HomeAssistantStore::Services services{fx.client, &fx.defaults, &held, &fx.scheduler, &fx.opener};
        HomeAssistantStore s(services, true);
        fx.client = nullptr; // owned by `s`
        QVERIFY(s.saveSettingsAndConnect(u"http://new.host"_s, u"new"_s));
        QCOMPARE(held.waitingCount(), 2);
        held.answerNext(); // the load: the old token connects
        held.answerNext(); // the save
        QCOMPARE(s.accessToken(), u"new"_s);
        QCOMPARE(s.serverURLString(), u"http://new.host"_s);
    }

    void aLockedKeyringLeavesTheEventLoopFree()
    {
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        InMemoryPreferenceStore keychainSettings;
        LockedKeyring keyring;
        KeychainHelper::setSecretStore(&keyring);
        KeychainHelper::setPreferenceStore(&keychainSettings);
        const QString url = u"http://ha.test:8123"_s;
        QVERIFY(!keyring.items().write(QString::fromLatin1(KeychainHelper::keychainService),
                                       KeychainHelper::account(url), u"token"_s));
        keychainSettings.setValue(QString::fromLatin1(KeychainHelper::serverURLKey), url);

        EventLoopScheduler scheduler;
        KeyringCredentialStorage credentials;
        InMemoryPreferenceStore defaults;
        auto *client = new FakeHomeAssistantAPI;
        {
            HomeAssistantStore s({client, &defaults, &credentials, &scheduler, nullptr}, true);

            // The keyring is asked and does not answer; timers still run.
            QTRY_COMPARE(keyring.waitingCalls(), 1);
            bool ticked = false;
            QTimer::singleShot(1ms, this, [&] { ticked = true; });
            QTRY_VERIFY(ticked);
            QCOMPARE(s.connectionStatus(), HAConnectionStatus::connecting());
            QVERIFY(!s.hasLoadedCredentials());

            keyring.unlock(2); // the current item and the old account, both looked up
            QTRY_VERIFY(s.hasLoadedCredentials());
            QCOMPARE(s.accessToken(), u"token"_s);
            QCOMPARE(s.serverURLString(), url);
            QTRY_COMPARE(client->callCount(Op::States), 1);

            // A save waits for the keyring on the worker too.
            QSignalSpy saved(&s, &HomeAssistantStore::connectionSettingsSaved);
            QVERIFY(s.saveSettingsAndConnect(u"http://other.test:8123"_s, u"other"_s));
            QVERIFY(s.isSavingConnection());
            QTRY_COMPARE(keyring.waitingCalls(), 1);
            ticked = false;
            QTimer::singleShot(1ms, this, [&] { ticked = true; });
            QTRY_VERIFY(ticked);
            keyring.unlock(100);
            QTRY_COMPARE(saved.count(), 1);
            QCOMPARE(saved.first().first().toBool(), true);
            QCOMPARE(s.accessToken(), u"other"_s);
            QVERIFY(!s.isSavingConnection());
        }
        KeychainHelper::setSecretStore(nullptr);
        KeychainHelper::setPreferenceStore(nullptr);
    }
};

QTEST_GUILESS_MAIN(StoreConstructionTest)
#include "tst_storeconstruction.moc"
