// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeShellStore.h"
#include "FakeSystemHooks.h"
#include "StandInViews.h"
#include "StoreFixture.h"
#include "TestData.h"
#include "TestWait.h"
#include "connection/discovery/BonjourDiscovery.h"
#include "model/L10n.h"
#include "shell/AppDelegate.h"
#include "shell/tray/StatusItem.h"
#include "shell/windows/PopoverWindow.h"
#include "shell/windows/SettingsWindow.h"
#include "store/state/AppThemeMode.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/WindowTranslucency.h"

#include <QAbstractItemModel>
#include <QDirIterator>
#include <QJsonDocument>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

using Action = ContextMenuEntry::Action;

// A discovery backend that only remembers whether a search runs.
class RecordingDiscoveryBackend : public DiscoveryBackend
{
public:
    int starts = 0;
    int stops = 0;
    void startBrowsing(const QString &, const QString &) override { ++starts; }
    void stopBrowsing() override { ++stops; }
    void resolve(ServiceId) override { }
    void cancelResolve(ServiceId) override { }
};

// One delegate on a fake store and fake hooks, with a clock the test moves.
struct Fixture {
    FakeShellStore *store = nullptr;
    FakeHotKey *hotKey = nullptr;
    FakeNetworkPathMonitor *network = nullptr;
    RecordingDiscoveryBackend *discoveryBackend = nullptr;
    std::unique_ptr<BonjourDiscovery> discovery;
    qint64 now = 1000;
    std::unique_ptr<AppDelegate> delegate;

    explicit Fixture(std::function<void(FakeShellStore &)> prepare = {}, const QUrl &popoverRoot = {})
    {
        auto ownedStore = std::make_unique<FakeShellStore>();
        store = ownedStore.get();
        if (prepare)
            prepare(*store);
        auto backend = std::make_unique<RecordingDiscoveryBackend>();
        discoveryBackend = backend.get();
        discovery = std::make_unique<BonjourDiscovery>(std::move(backend));

        AppDelegate::Services services = StandInViews::services();
        auto ownedHotKey = std::make_unique<FakeHotKey>();
        hotKey = ownedHotKey.get();
        services.hotKey = std::move(ownedHotKey);
        auto ownedNetwork = std::make_unique<FakeNetworkPathMonitor>();
        network = ownedNetwork.get();
        services.networkMonitor = std::move(ownedNetwork);
        services.discovery = discovery.get();
        services.monotonicMs = [this] { return now; };
        if (!popoverRoot.isEmpty())
            services.popoverRoot = popoverRoot;
        delegate = std::make_unique<AppDelegate>(std::move(ownedStore), std::move(services));
        delegate->applicationDidFinishLaunching();
    }

    ~Fixture() { delegate.reset(); }

    PopoverWindow *popover() const { return delegate->popover(); }
    StatusItem *statusItem() const { return delegate->statusItem(); }
};

// Lets queued store notifications and posted window events through.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QStringList labels(const QList<ContextMenuEntry> &entries)
{
    QStringList out;
    for (const ContextMenuEntry &entry : entries)
        out << (entry.isSeparator ? u"—"_s : entry.label);
    return out;
}

} // namespace

class TestAppDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    // The stand-in views are the tests' own: no view the program carries is
    // one.
    void theProgramCarriesNoStandInViews()
    {
        QStringList standIns;
        QDirIterator it(u":/"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.startsWith(u":/moxel-tests/"_s))
                continue;
            QFile view(path);
            QVERIFY(view.open(QIODevice::ReadOnly));
            const QByteArray text = view.readAll();
            if (text.contains("Stands in for") || text.contains("until it is built"))
                standIns << path;
        }
        QCOMPARE(standIns, QStringList());
        QVERIFY(QFileInfo::exists(u":"_s + StandInViews::popover().path()));
        QVERIFY(QFileInfo::exists(u":"_s + StandInViews::settings().path()));
    }

    // Without a token the store wants Settings, and the window opens with no
    // click, at its size, with the search for servers running.
    void firstLaunchWithoutTokenOpensSettings()
    {
        Fixture fixture([](FakeShellStore &store) { store.setShowingSettings(true); });
        settle();
        SettingsWindow *window = fixture.delegate->settingsWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(560, 700));
        QCOMPARE(window->minimumSize(), QSize(500, 450));
        QCOMPARE(window->title(), u"Settings — Moxel"_s);
        QVERIFY(fixture.discovery->isSearching());
        QVERIFY(!fixture.popover()->isOpen());
    }

    void noSettingsWindowWhenTheStoreDoesNotAskForIt()
    {
        Fixture fixture;
        settle();
        QVERIFY(!fixture.delegate->settingsWindow());
    }

    // The flag and the window follow each other both ways, without a loop.
    void settingsFlagAndWindowFollowEachOther()
    {
        Fixture fixture;
        settle();

        fixture.delegate->performMenuAction(Action::OpenSettings);
        SettingsWindow *window = fixture.delegate->settingsWindow();
        QVERIFY(window && window->isVisible());
        QVERIFY(fixture.store->isShowingSettings());
        fixture.delegate->performMenuAction(Action::OpenSettings);
        settle();
        QCOMPARE(fixture.delegate->settingsWindow(), window); // made once, reused
        QVERIFY(window->isVisible());
        QCOMPARE(fixture.discoveryBackend->starts, 1); // starting while searching does nothing

        // The user closes the window: the flag clears and the search stops.
        window->close();
        settle();
        QVERIFY(!window->isVisible());
        QVERIFY(!fixture.store->isShowingSettings());
        QVERIFY(!fixture.discovery->isSearching());

        // A view sets the flag: the same window comes back, searching again.
        fixture.store->setShowingSettings(true);
        settle();
        QCOMPARE(fixture.delegate->settingsWindow(), window);
        QVERIFY(window->isVisible());
        QVERIFY(fixture.discovery->isSearching());

        // A view clears the flag: the window closes.
        fixture.store->clearCalls();
        fixture.store->setShowingSettings(false);
        settle();
        QVERIFY(!window->isVisible());
        QVERIFY(!fixture.discovery->isSearching());
        // Closing told the store once more, which it ignored: no ping-pong.
        QCOMPARE(fixture.store->calls(), QStringList({u"setShowingSettings(false)"_s, u"setShowingSettings(false)"_s}));
    }

    void openingSettingsClosesThePopover()
    {
        Fixture fixture;
        fixture.delegate->togglePopover({});
        QVERIFY(fixture.popover()->isOpen());
        fixture.delegate->performMenuAction(Action::OpenSettings);
        QVERIFY(!fixture.popover()->isOpen());
    }

    void popoverTogglesAndReportsItsPresentation()
    {
        Fixture fixture;
        settle();
        PopoverWindow *popover = fixture.popover();
        QVERIFY(popover->flags().testFlag(Qt::Tool));
        QVERIFY(popover->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(popover->rootObject()); // the stand-in root is built

        fixture.store->clearCalls();
        fixture.delegate->togglePopover({});
        QVERIFY(popover->isOpen());
        QCOMPARE(popover->width(), 430);
        QCOMPARE(fixture.store->calls(),
                 QStringList({u"applyOpeningRoomPreference"_s, u"setPopoverPresented(true)"_s}));

        fixture.delegate->togglePopover({});
        QVERIFY(!popover->isOpen());
        QCOMPARE(fixture.store->calls().last(), u"setPopoverPresented(false)"_s);
    }

    // The shell asks the store to hand the freed heap back once the popover
    // is built and each time it (or Settings) closes; opening asks nothing.
    void freedHeapIsHandedBackAfterBuildingAndClosing()
    {
        Fixture fixture;
        const auto asked = [&] { return fixture.store->heapHandBacksAsked; };
        QCOMPARE(asked(), 0); // nothing built yet
        PopoverWindow *popover = fixture.popover();
        QTRY_VERIFY(fixture.delegate->isPopoverBuilt());
        QCOMPARE(asked(), 1);

        fixture.delegate->togglePopover({});
        QVERIFY(popover->isOpen());
        settle();
        QCOMPARE(asked(), 1);
        fixture.delegate->togglePopover({});
        QTRY_COMPARE(asked(), 2);

        fixture.delegate->showSettingsWindow();
        settle();
        QCOMPARE(asked(), 2);
        fixture.delegate->settingsWindow()->hide();
        QTRY_COMPARE(asked(), 3);
    }

    // The real popover on a real store: it has the keyboard as soon as it
    // opens, the digits pick rooms, and Escape with nothing else open
    // closes the window.
    void mainPopoverTakesTheKeysAndClosesOnEscape()
    {
        StoreFixture home;
        home.start();
        Fixture fixture([&](FakeShellStore &store) { store.viewStore = home.store.get(); },
                        AppDelegate::mainPopoverRoot());
        PopoverWindow *popover = fixture.popover();
        QVERIFY(popover->rootObject());
        QCOMPARE(popover->rootObject()->property("store").value<QObject *>(), home.store.get());

        fixture.delegate->togglePopover({});
        QVERIFY(QTest::qWaitForWindowActive(popover, TestWait::ms()));
        QTRY_VERIFY(popover->rootObject()->hasActiveFocus());

        const QString secondRoom = home.store->rooms().at(1).id;
        QTest::keyClick(popover, Qt::Key_2);
        QCOMPARE(home.store->view()->selectedRoomId(), secondRoom);

        QTest::keyClick(popover, Qt::Key_Escape);
        QTRY_VERIFY(!popover->isOpen());
        QVERIFY(!fixture.store->isPopoverPresented);
    }

    // The backdrop is the window background at 82 % where the desktop
    // composites windows, so the window itself must be see-through there
    // (an alpha buffer, a transparent colour); elsewhere it is the solid
    // background. Either way no white from the window's own colour shows.
    void theBackdropIsTranslucentOnlyWhereTheDesktopCanShowIt_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<bool>("dark");
        QTest::newRow("composited, dark") << true << true;
        QTest::newRow("composited, light") << true << false;
        QTest::newRow("not composited, dark") << false << true;
        QTest::newRow("not composited, light") << false << false;
    }

    void theBackdropIsTranslucentOnlyWhereTheDesktopCanShowIt()
    {
        QFETCH(bool, translucent);
        QFETCH(bool, dark);
        WindowTranslucency::setAvailableOverride(translucent);
        const auto restore = qScopeGuard([] {
            WindowTranslucency::setAvailableOverride(std::nullopt);
            AppTheme::instance()->setMode(AppTheme::Mode::System);
        });
        AppTheme::instance()->setMode(dark ? AppTheme::Mode::Dark : AppTheme::Mode::Light);
        StoreFixture home;
        home.start();
        home.store->settings()->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
        Fixture fixture([&](FakeShellStore &store) { store.viewStore = home.store.get(); },
                        AppDelegate::mainPopoverRoot());
        PopoverWindow *popover = fixture.popover();
        fixture.delegate->togglePopover({});
        QVERIFY(QTest::qWaitForWindowExposed(popover, TestWait::ms()));

        const QImage shot = popover->grabWindow();
        const QColor pixel = shot.pixelColor(4, shot.height() / 2);
        QColor expected = AppTheme::instance()->solidBackground();
        if (translucent) {
            // The window is see-through: what lies under the backdrop is
            // nothing. A grab without an alpha channel shows that nothing as
            // black (Qt's default window colour would show as white).
            expected = AppTheme::instance()->popoverBackground();
            if (!shot.hasAlphaChannel()) {
                const double a = expected.alphaF();
                expected = QColor::fromRgbF(float(expected.redF() * a), float(expected.greenF() * a),
                                            float(expected.blueF() * a));
            }
        }
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        QVERIFY2(
            near(pixel.alpha(), expected.alpha()) && near(pixel.red(), expected.red()) &&
                near(pixel.green(), expected.green()) && near(pixel.blue(), expected.blue()),
            qPrintable(u"backdrop %1 (alpha %2), expected %3 (alpha %4)"_s.arg(
                pixel.name(), QString::number(pixel.alpha()), expected.name(), QString::number(expected.alpha()))));
    }

    // The next opening starts on the dashboard without a dialog.
    void closingThePopoverClearsDetailAndConfirmation()
    {
        Fixture fixture;
        fixture.delegate->togglePopover({});
        fixture.store->hasDetailSelection = true;
        fixture.store->hasPendingConfirmation = true;
        fixture.delegate->togglePopover({});
        QVERIFY(!fixture.store->hasDetailSelection);
        QVERIFY(!fixture.store->hasPendingConfirmation);
        QVERIFY(!fixture.store->isPopoverPresented);
    }

    // Clicking elsewhere takes the focus: the popover closes. The click on
    // the tray icon that took it must not open it again at once.
    void focusLossClosesWithAReopenGuard()
    {
        Fixture fixture;
        PopoverWindow *popover = fixture.popover();
        fixture.delegate->togglePopover({});
        QVERIFY(QTest::qWaitForWindowActive(popover, TestWait::ms()));

        QWindow elsewhere;
        elsewhere.resize(100, 100);
        elsewhere.show();
        elsewhere.requestActivate();
        QTRY_VERIFY(!popover->isOpen());
        QVERIFY(!fixture.store->isPopoverPresented);

        fixture.now += 50; // the tray click arrives right behind the focus change
        fixture.delegate->togglePopover({});
        QVERIFY(!popover->isOpen());

        fixture.now += PopoverWindow::reopenGuardMs; // a later, deliberate click
        fixture.delegate->togglePopover({});
        QVERIFY(popover->isOpen());
    }

    void contextMenu_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("lightsOn");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("turnOffEnabled");
        const QStringList english{u"Moxel v0.1.0"_s,    u"—"_s, u"Turn off all lights"_s, u"Sync now"_s, u"Settings…"_s,
                                  u"Open in browser"_s, u"—"_s, u"Quit Moxel"_s};
        const QStringList portuguese{
            u"Moxel v0.1.0"_s,       u"—"_s, u"Apagar todas as luzes"_s, u"Sincronizar Agora"_s, u"Ajustes..."_s,
            u"Abrir no Navegador"_s, u"—"_s, u"Encerrar Moxel"_s};
        QTest::newRow("English, lights on") << u"en"_s << qint64(2) << english << true;
        QTest::newRow("English, all lights off") << u"en"_s << qint64(0) << english << false;
        QTest::newRow("Portuguese") << u"pt-BR"_s << qint64(1) << portuguese << true;
    }

    void contextMenu()
    {
        QFETCH(QString, language);
        QFETCH(qint64, lightsOn);
        QFETCH(QStringList, labels);
        QFETCH(bool, turnOffEnabled);

        QCoreApplication::setApplicationVersion(u"0.1.0"_s);
        L10n::setForcedLanguage(language);
        Fixture fixture;
        fixture.store->setFigures({lightsOn, {}, {}});
        const QList<ContextMenuEntry> menu = fixture.delegate->contextMenu();
        QCOMPARE(::labels(menu), labels);
        QVERIFY(!menu.at(0).enabled); // the version is never actionable
        QCOMPARE(menu.at(2).enabled, turnOffEnabled);
        for (int i : {3, 4, 5, 7})
            QVERIFY(menu.at(i).enabled);
        QCOMPARE(menu.at(4).shortcutKey, u","_s);
        QCOMPARE(menu.at(7).shortcutKey, u"q"_s);
    }

    void menuActions_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("confirmTurnOffAll");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("popoverOpens");
        QTest::newRow("turn off all lights, no confirmation")
            << Action::TurnOffAllLights << false << QStringList{u"requestTurnOffAllLights"_s} << false;
        QTest::newRow("turn off all lights with confirmation: popover first")
            << Action::TurnOffAllLights << true
            << QStringList{u"applyOpeningRoomPreference"_s, u"setPopoverPresented(true)"_s,
                           u"requestTurnOffAllLights"_s}
            << true;
        QTest::newRow("sync now reconnects visibly")
            << Action::SyncNow << false << QStringList{u"connectToHomeAssistant(false)"_s} << false;
        QTest::newRow("open in browser") << Action::OpenInBrowser << false
                                         << QStringList{u"openHomeAssistantInBrowser"_s} << false;
    }

    void menuActions()
    {
        QFETCH(Action, action);
        QFETCH(bool, confirmTurnOffAll);
        QFETCH(QStringList, calls);
        QFETCH(bool, popoverOpens);

        Fixture fixture([&](FakeShellStore &store) { store.setConfirmTurnOffAll(confirmTurnOffAll); });
        settle();
        fixture.store->clearCalls();
        fixture.delegate->performMenuAction(action);
        QCOMPARE(fixture.store->calls(), calls);
        QCOMPARE(fixture.popover()->isOpen(), popoverOpens);
    }

    void quitEndsTheEventLoop()
    {
        Fixture fixture;
        QTimer::singleShot(0, [&] { fixture.delegate->performMenuAction(Action::Quit); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    // The tray item comes first; the popover's content is built a moment
    // after the start, or at once when it is opened before that, with the
    // titles of the moment.
    void popoverIsBuiltAfterTheTrayItem()
    {
        {
            Fixture fixture;
            QVERIFY(fixture.statusItem());
            QVERIFY(!fixture.delegate->isPopoverBuilt());
            QTRY_VERIFY(fixture.delegate->isPopoverBuilt());
            QVERIFY(!fixture.popover()->isOpen());
        }
        Fixture fixture;
        fixture.store->setFigures({3, 1250.0, 21.46});
        fixture.store->setMode(MenuBarDisplayMode::LightsAndPower);
        settle();
        QVERIFY(!fixture.delegate->isPopoverBuilt());
        fixture.delegate->togglePopover({});
        QVERIFY(fixture.delegate->isPopoverBuilt());
        QVERIFY(fixture.popover()->isOpen());
        QCOMPARE(fixture.popover()->rootObject()->property("titleText").toString(), u"3 • 1250W"_s);
    }

    // The real popover on the real sample home is built a slice at a time
    // from launch on; a click on the tray meanwhile opens it at once, with
    // the rest of the build done on that turn.
    void aClickDuringTheBuildOpensThePopoverFullyBuilt()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        StoreFixture home;
        home.startSynced(QJsonDocument::fromJson(TestData::readSample(u"states-real.json"_s)).array(),
                         QJsonDocument::fromJson(TestData::readSample(u"areas-real.json"_s)).array());
        QVERIFY(home.store->devices().size() > 50);
        Fixture fixture([&](FakeShellStore &store) { store.viewStore = home.store.get(); },
                        AppDelegate::mainPopoverRoot());
        fixture.delegate->setupPopover(); // as the launch does, a moment later
        QVERIFY(fixture.delegate->isBuildingPopover());
        QCoreApplication::processEvents(); // one turn: a slice of the build at most
        QVERIFY(fixture.delegate->isBuildingPopover());
        QVERIFY(!fixture.delegate->isPopoverBuilt());

        fixture.delegate->togglePopover({});
        QVERIFY(fixture.delegate->isPopoverBuilt());
        QVERIFY(!fixture.delegate->isBuildingPopover());
        PopoverWindow *popover = fixture.popover();
        QVERIFY(popover->isOpen());
        QQuickItem *root = popover->rootObject();
        QVERIFY(root);
        QCOMPARE(root->property("store").value<QObject *>(), home.store.get());
        QVERIFY(root->findChild<QQuickItem *>(u"dashboardList"_s));
        const auto *grid = root->findChild<QAbstractItemModel *>(u"deviceGrid"_s);
        QVERIFY(grid);
        QVERIFY(grid->rowCount() > 0);
        // The blocks above the grid and the scenes below it, each built by
        // a step of its own during the build, are there too.
        for (const QString &block : {u"roomTabs"_s, u"devicesSection"_s, u"scenesSection"_s})
            QVERIFY2(root->findChild<QQuickItem *>(block), qPrintable(block));
        QVERIFY(fixture.store->isPopoverPresented);
        QVERIFY(QTest::qWaitForWindowExposed(popover));
    }

    // The tray item follows every change of the store, including a new
    // device list with the same status and mode.
    void statusItemFollowsTheStore()
    {
        Fixture fixture;
        settle();
        StatusItem *item = fixture.statusItem();
        QCOMPARE(item->appearance().title, QString());
        QCOMPARE(item->appearance().toolTip, u"Moxel — Demo mode (homeassistant.local)"_s);

        fixture.store->setFigures({3, 1250.0, 21.46});
        QCOMPARE(item->appearance().title, QString()); // delivered on a later turn of the loop
        settle();
        QCOMPARE(item->appearance().title, u" 3"_s);

        fixture.store->setMode(MenuBarDisplayMode::LightsAndPower);
        settle();
        QCOMPARE(item->appearance().title, u" 3 • 1250W"_s);

        fixture.store->setStatus(ShellConnectionStatus::reconnecting(u"ha"_s));
        settle();
        QCOMPARE(item->appearance().icon, StatusItemAppearance::Icon::Reconnecting);

        // The popover's stand-in shows the same.
        QCOMPARE(fixture.popover()->rootObject()->property("titleText").toString(), u"3 • 1250W"_s);
    }

    // The theme wears the store's appearance from the launch on, before any
    // window binds it (the stand-in views bind nothing), and every later
    // choice. It starts out in a third appearance, which only the delegate
    // can have changed.
    void themeFollowsTheStoreFromTheLaunch_data()
    {
        using Mode = AppTheme::Mode;
        QTest::addColumn<Mode>("before");
        QTest::addColumn<AppThemeMode>("launchedWith");
        QTest::addColumn<Mode>("atLaunch");
        QTest::addColumn<AppThemeMode>("chosen");
        QTest::addColumn<Mode>("afterwards");
        using enum AppThemeModes::AppThemeMode;
        QTest::newRow("dark, then light") << Mode::System << Dark << Mode::Dark << Light << Mode::Light;
        QTest::newRow("light, then the system's") << Mode::Dark << Light << Mode::Light << System << Mode::System;
        QTest::newRow("the system's, then dark") << Mode::Light << System << Mode::System << Dark << Mode::Dark;
    }

    void themeFollowsTheStoreFromTheLaunch()
    {
        QFETCH(AppTheme::Mode, before);
        QFETCH(AppThemeMode, launchedWith);
        QFETCH(AppTheme::Mode, atLaunch);
        QFETCH(AppThemeMode, chosen);
        QFETCH(AppTheme::Mode, afterwards);
        const auto restore = qScopeGuard([] { AppTheme::instance()->setMode(AppTheme::Mode::System); });
        AppTheme::instance()->setMode(before);

        Fixture fixture([&](FakeShellStore &store) { store.setThemeMode(launchedWith); });
        QCOMPARE(AppTheme::instance()->mode(), atLaunch);
        QVERIFY(!fixture.delegate->isPopoverBuilt());
        fixture.store->setThemeMode(chosen);
        settle();
        QCOMPARE(AppTheme::instance()->mode(), afterwards);
    }

    void languageChangeRetitlesAtOnce()
    {
        Fixture fixture;
        fixture.delegate->performMenuAction(Action::OpenSettings);
        L10n::setForcedLanguage(u"pt"_s);
        fixture.store->changeLanguage();
        settle();
        QCOMPARE(fixture.statusItem()->appearance().toolTip, u"Moxel — Modo Demo (homeassistant.local)"_s);
        QCOMPARE(fixture.delegate->settingsWindow()->title(), u"Ajustes — Moxel"_s);
        QCOMPARE(fixture.delegate->contextMenu().at(3).label, u"Sincronizar Agora"_s);
    }

    void hotKeyTogglesThePopover()
    {
        Fixture fixture;
        settle();
        QVERIFY(fixture.hotKey->isRegistered());
        fixture.hotKey->press();
        QTRY_VERIFY(fixture.popover()->isOpen());
        fixture.hotKey->press();
        QTRY_VERIFY(!fixture.popover()->isOpen());
    }

    void hotKeyHeldElsewhereGivesTheToast_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("toast");
        QTest::newRow("English") << u"en"_s
                                 << u"errorToast:Shortcut unavailable. Check whether another app uses Alt+Super+H."_s;
        QTest::newRow("Portuguese")
            << u"pt"_s << u"errorToast:Atalho indisponível. Verifique se outro aplicativo usa Alt+Super+H."_s;
    }

    void hotKeyHeldElsewhereGivesTheToast()
    {
        QFETCH(QString, language);
        QFETCH(QString, toast);
        L10n::setForcedLanguage(language);
        Fixture fixture;
        fixture.hotKey->heldElsewhere = true;
        fixture.store->clearCalls();
        fixture.delegate->registerHotkey();
        QCOMPARE(fixture.store->calls(), QStringList{toast});
    }

    // A desktop without global shortcuts (Wayland without the portal's, or a
    // portal that refused) is no one's fault the user can mend: no toast at
    // launch, the reason stays for Settings. A key another program holds is
    // worth the toast.
    void hotKeyStatusTellsWhyAndOnlyAHeldKeyGivesTheToast_data()
    {
        QTest::addColumn<bool>("heldElsewhere");
        QTest::addColumn<bool>("unsupported");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("toasts");
        using Status = DesktopIntegration::HotKeyStatus;
        QTest::newRow("taken") << false << false << int(Status::Registered) << 0;
        QTest::newRow("held by another program") << true << false << int(Status::HeldElsewhere) << 1;
        QTest::newRow("no global shortcuts on this desktop") << false << true << int(Status::Unsupported) << 0;
    }

    void hotKeyStatusTellsWhyAndOnlyAHeldKeyGivesTheToast()
    {
        QFETCH(bool, heldElsewhere);
        QFETCH(bool, unsupported);
        QFETCH(int, status);
        QFETCH(int, toasts);
        Fixture fixture;
        settle();
        fixture.hotKey->heldElsewhere = heldElsewhere;
        fixture.hotKey->unsupported = unsupported;
        fixture.store->clearCalls();
        QSignalSpy changed(fixture.delegate->desktopIntegration(), &DesktopIntegration::hotKeyStatusChanged);
        fixture.delegate->registerHotkey();
        QCOMPARE(int(fixture.delegate->hotKeyStatus()), status);
        QCOMPARE(int(fixture.delegate->desktopIntegration()->hotKeyStatus()), status);
        QCOMPARE(fixture.store->calls().size(), toasts);

        fixture.store->setHotKeyEnabled(false);
        settle();
        QCOMPARE(fixture.delegate->hotKeyStatus(), DesktopIntegration::HotKeyStatus::Off);
    }

    // Off and on again: released and taken again, no toast; a key taken by
    // someone else in between gives the toast.
    void hotKeyFollowsTheSetting()
    {
        Fixture fixture;
        settle();
        fixture.store->clearCalls();
        const int registrations = fixture.hotKey->registrations;

        fixture.store->setHotKeyEnabled(false);
        settle();
        QVERIFY(!fixture.hotKey->isRegistered());
        QCOMPARE(fixture.hotKey->registrations, registrations);

        fixture.store->setHotKeyEnabled(true);
        settle();
        QVERIFY(fixture.hotKey->isRegistered());
        QCOMPARE(fixture.hotKey->registrations, registrations + 1);
        QCOMPARE(fixture.store->calls(), QStringList());

        fixture.store->setHotKeyEnabled(false);
        settle();
        fixture.hotKey->heldElsewhere = true;
        fixture.store->setHotKeyEnabled(true);
        settle();
        QCOMPARE(fixture.store->calls().size(), 1);
        QVERIFY(fixture.store->calls().first().startsWith(u"errorToast:Shortcut unavailable"_s));
    }

    void hotKeyOffAtLaunchIsNeverTaken()
    {
        Fixture fixture([](FakeShellStore &store) { store.setHotKeyEnabled(false); });
        settle();
        QCOMPARE(fixture.hotKey->registrations, 0);
    }

    // The store decides about the token; the shell passes every wake on.
    void wakeAsksTheStoreToResync()
    {
        Fixture fixture;
        fixture.store->clearCalls();
        fixture.delegate->handleWake();
        fixture.delegate->handleWake();
        QCOMPARE(fixture.store->count(u"resyncAfterWake"_s), 2);
        QCOMPARE(fixture.store->calls().size(), 2);
    }

    void networkPath_data()
    {
        QTest::addColumn<QList<bool>>("updates");
        QTest::addColumn<int>("calls");
        QTest::newRow("up at launch") << QList<bool>{true} << 1;
        QTest::newRow("down at launch") << QList<bool>{false} << 0;
        QTest::newRow("down, then up") << QList<bool>{false, true} << 1;
        QTest::newRow("every satisfied update counts") << QList<bool>{true, true, false, true} << 3;
        QTest::newRow("flapping") << QList<bool>{false, true, false, true, false} << 2;
    }

    void networkPath()
    {
        QFETCH(QList<bool>, updates);
        QFETCH(int, calls);
        Fixture fixture;
        QVERIFY(fixture.network->started);
        fixture.store->clearCalls();
        for (bool satisfied : updates)
            fixture.network->report(satisfied);
        QCOMPARE(fixture.store->count(u"networkDidBecomeAvailable"_s), 0); // hops to a later turn first
        settle();
        QCOMPARE(fixture.store->count(u"networkDidBecomeAvailable"_s), calls);
    }

    void terminationReleasesTheHooks()
    {
        Fixture fixture;
        settle();
        fixture.delegate->applicationWillTerminate();
        QVERIFY(fixture.network->cancelled);
        QVERIFY(!fixture.hotKey->isRegistered());
        fixture.store->clearCalls();
        fixture.network->report(true);
        settle();
        QCOMPARE(fixture.store->count(u"networkDidBecomeAvailable"_s), 0);
    }

    void launchChecksForUpdatesWhenAsked_data()
    {
        QTest::addColumn<bool>("autoCheck");
        QTest::addColumn<int>("checks");
        QTest::newRow("on") << true << 1;
        QTest::newRow("off") << false << 0;
    }

    void launchChecksForUpdatesWhenAsked()
    {
        QFETCH(bool, autoCheck);
        QFETCH(int, checks);
        Fixture fixture([&](FakeShellStore &store) { store.setAutoCheckUpdates(autoCheck); });
        settle();
        QCOMPARE(fixture.store->count(u"checkForUpdates(false)"_s), checks);
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
