// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreFixture.h"
#include "model/L10n.h"
#include "store/state/AppThemeMode.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Kind = HAConnectionStatus::Kind;

class StoreUiStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void statusLabels_data()
    {
        QTest::addColumn<HAConnectionStatus>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<bool>("healthy");
        QTest::newRow("connected") << HAConnectionStatus::connected(u"casa.lan"_s) << u"casa.lan • Connected"_s
                                   << u"casa.lan • Conectado"_s << true;
        QTest::newRow("reconnecting never shows the host")
            << HAConnectionStatus::reconnecting(u"casa.lan"_s) << u"Offline • reconnecting…"_s
            << u"Sem conexão • reconectando…"_s << false;
        QTest::newRow("demo") << HAConnectionStatus::demoMode(u"casa.lan"_s) << u"casa.lan • Demo mode"_s
                              << u"casa.lan • Modo demo"_s << true;
        QTest::newRow("connecting") << HAConnectionStatus::connecting() << u"Connecting to Home Assistant…"_s
                                    << u"Conectando ao Home Assistant…"_s << false;
        QTest::newRow("unauthorized") << HAConnectionStatus::unauthorized() << u"Invalid or expired token"_s
                                      << u"Token inválido ou expirado"_s << false;
        QTest::newRow("forbidden") << HAConnectionStatus::forbidden() << u"Account lacks permission"_s
                                   << u"Conta sem permissão"_s << false;
    }

    void statusLabels()
    {
        QFETCH(HAConnectionStatus, status);
        QFETCH(QString, english);
        QFETCH(QString, portuguese);
        QFETCH(bool, healthy);
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(status.labelText(), english);
        L10n::setForcedLanguage(u"pt-BR"_s);
        QCOMPARE(status.labelText(), portuguese);
        QCOMPARE(status.isHealthy(), healthy);
    }

    void statusesCompareByKindAndHost()
    {
        QCOMPARE(HAConnectionStatus(), HAConnectionStatus::connecting());
        QVERIFY(HAConnectionStatus::connected(u"a"_s) != HAConnectionStatus::connected(u"b"_s));
        QVERIFY(HAConnectionStatus::connected(u"a"_s) != HAConnectionStatus::demoMode(u"a"_s));
    }

    void commandStatusAndThemeTexts()
    {
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(DeviceCommandStatus::sending().label(), u"Sending…"_s);
        QCOMPARE(DeviceCommandStatus::awaitingConfirmation().label(), u"Awaiting confirmation…"_s);
        QCOMPARE(DeviceCommandStatus::failed(u"Boom."_s).label(), u"Boom."_s);
        QCOMPARE(AppThemeModes::title(AppThemeMode::System), u"System"_s);
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(DeviceCommandStatus::sending().label(), u"Enviando…"_s);
        QCOMPARE(DeviceCommandStatus::awaitingConfirmation().label(), u"Aguardando confirmação…"_s);
        QCOMPARE(AppThemeModes::title(AppThemeMode::Light), u"Claro"_s);
        QCOMPARE(AppThemeModes::fromRawValue(u"Dark"), std::nullopt);
        QCOMPARE(AppThemeModes::fromRawValue(u"system"), AppThemeMode::System);
        QCOMPARE(AppThemeModes::colorScheme(AppThemeMode::System), std::nullopt);
    }

    void aNewToastGetsItsFullTime()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start(false);
        s.view()->showToast(u"first"_s, false);
        fx.scheduler.advance(2s);
        s.view()->showToast(u"second"_s, true);
        const QUuid second = s.view()->toast()->id;
        fx.scheduler.advance(1500ms); // the first toast's time is up
        QVERIFY(s.view()->toast());
        QCOMPARE(s.view()->toast()->id, second);
        QCOMPARE(s.view()->toast()->text, u"second"_s);
        fx.scheduler.advance(1999ms);
        QVERIFY(s.view()->toast());
        fx.scheduler.advance(1ms);
        QVERIFY(!s.view()->toast());
    }

    void dismissingAToast()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start(false);
        QSignalSpy toasts(s.view(), &ViewState::toastChanged);
        s.view()->dismissToast(); // none shown: nothing happens
        QCOMPARE(toasts.count(), 0);
        s.view()->showToast(u"x"_s, false);
        s.view()->dismissToast();
        QVERIFY(!s.view()->toast());
        QCOMPARE(toasts.count(), 2);
        fx.scheduler.advance(4s);
        QCOMPARE(toasts.count(), 2);
    }

    void aClosedPopoverDropsTheDetailAndTheQuestion()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start();
        bool ran = false;
        s.view()->setPopoverPresented(true);
        s.view()->showDetailForDevice(s.devices().first().id);
        s.view()->setPendingConfirmation(
            ConfirmationRequest{QUuid::createUuid(), u"t"_s, u"m"_s, u"ok"_s, [&] { ran = true; }});
        QVERIFY(s.view()->isPopoverPresented());
        QVERIFY(s.view()->selectedDeviceForDetail());
        QVERIFY(s.view()->pendingConfirmation());

        s.view()->setPopoverPresented(false);
        QVERIFY(!s.view()->isPopoverPresented());
        QVERIFY(!s.view()->selectedDeviceForDetail());
        QVERIFY(!s.view()->pendingConfirmation());
        s.view()->answerConfirmation(true);
        QVERIFY(!ran);
    }

    void aConfirmedQuestionIsClearedBeforeItsActionRuns()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start();
        bool clearedFirst = false;
        int runs = 0;
        s.view()->setPendingConfirmation(ConfirmationRequest{QUuid::createUuid(), u"t"_s, u"m"_s, u"ok"_s, [&] {
                                                                 clearedFirst = !s.view()->pendingConfirmation();
                                                                 ++runs;
                                                             }});
        QCOMPARE(s.view()->property("pendingConfirmation").value<ConfirmationRequest>().title, u"t"_s);
        s.view()->answerConfirmation(true);
        s.view()->answerConfirmation(true);
        QCOMPARE(runs, 1);
        QVERIFY(clearedFirst);

        s.view()->setPendingConfirmation(
            ConfirmationRequest{QUuid::createUuid(), u"t"_s, u"m"_s, u"ok"_s, [&] { ++runs; }});
        s.view()->answerConfirmation(false);
        QCOMPARE(runs, 1);
        QVERIFY(!s.view()->pendingConfirmation());
    }

    void theOpeningRoomIsSelectedOnlyWhenItExists()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start();
        s.settings()->setDefaultOpeningRoomId(u"quarto"_s);
        s.applyOpeningRoomPreference();
        QCOMPARE(s.view()->selectedRoom().id, u"quarto"_s);
        s.settings()->setDefaultOpeningRoomId(u"garagem"_s);
        s.applyOpeningRoomPreference();
        QCOMPARE(s.view()->selectedRoom().id, u"quarto"_s);
        s.settings()->setDefaultOpeningRoomId(u"__favorites__"_s);
        s.applyOpeningRoomPreference();
        QVERIFY(s.view()->selectedRoom().isFavorites());
    }

    void everyStatusAssignmentIsAnnounced()
    {
        StoreFixture fx;
        fx.credentials.stored.token = u"token"_s;
        HomeAssistantStore &s = fx.start();
        QSignalSpy status(&s, &HomeAssistantStore::connectionStatusChanged);
        s.clientDidAuthenticate(u"h"_s);
        s.clientDidAuthenticate(u"h"_s); // equal, announced again; the shell drops repeats
        QCOMPARE(status.count(), 2);
    }

    void theStoreReachesQmlThroughItsProperties()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start();
        QCOMPARE(s.property("connectionStatus").value<HAConnectionStatus>().kind(), Kind::DemoMode);
        QVERIFY(s.property("rooms").value<QObject *>());
        QVERIFY(s.property("scenes").value<QObject *>());
        QVERIFY(s.property("filteredDevices").value<QObject *>());
        QVERIFY(s.property("view").value<QObject *>());
        QVERIFY(s.property("settings").value<QObject *>());
        QVERIFY(s.view()->setProperty("selectedRoomId", u"quarto"_s));
        QCOMPARE(s.view()->selectedRoom().id, u"quarto"_s);
        QVERIFY(s.view()->setProperty("searchQuery", u"luz"_s));
        QCOMPARE(s.filteredDevices().size(), s.property("filteredDevices").value<QAbstractItemModel *>()->rowCount());
        QCOMPARE(s.settings()->property("menuBarDisplayMode").toInt(), int(MenuBarDisplayMode::ActiveLights));
        const StatusFigures figures = s.property("figures").value<StatusFigures>();
        const QMetaObject &meta = StatusFigures::staticMetaObject;
        QVERIFY(!meta.property(meta.indexOfProperty("powerReadingWatts")).readOnGadget(&figures).isValid());
    }
};

QTEST_GUILESS_MAIN(StoreUiStateTest)
#include "tst_storeuistate.moc"
