// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/AppDelegate.h"

#include "connection/discovery/BonjourDiscovery.h"
#include "model/L10n.h"
#include "shell/ShellDesktopIntegration.h"
#include "shell/ShellLogging.h"
#include "shell/hooks/GlobalHotKey.h"
#include "shell/hooks/LogindWakeMonitor.h"
#include "shell/hooks/NetworkPathMonitor.h"
#include "shell/hooks/QtNetworkPathMonitor.h"
#include "shell/login/LaunchAtLoginManager.h"
#include "shell/tray/StatusItem.h"
#include "shell/windows/PopoverWindow.h"
#include "shell/windows/SettingsWindow.h"
#include "shell/windows/SlicedIncubation.h"
#include "store/audit/AuditLogger.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitFonts.h"
#include "ui/kit/KitSetup.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lays out a line in `face`, with a name's isolates around it as the views
// draw names: the face's file is read and its shaping made ready, and they
// stay so while `face` is kept.
void prepareFace(const QFont &face)
{
    QTextLayout layout(u"\u2068Aa 19\u2069"_s, face);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

const QUrl mainPopover(u"qrc:/Moxel/UI/MainPopoverView.qml"_s);
const QUrl applicationIcon(u"qrc:/moxel/icons/moxel.svg"_s);
const QUrl settingsView(u"qrc:/Moxel/UI/SettingsView.qml"_s);

// Where the pointer is can be read only on X11; elsewhere it is unknown.
std::optional<QPoint> pointerPosition()
{
    if (QGuiApplication::platformName() != u"xcb")
        return std::nullopt;
    return QCursor::pos();
}

// The theme's mode for the store's appearance setting.
AppTheme::Mode themeMode(AppThemeMode mode)
{
    const auto scheme = AppThemeModes::colorScheme(mode);
    if (!scheme)
        return AppTheme::Mode::System;
    return *scheme == AppThemeModes::ColorScheme::Dark ? AppTheme::Mode::Dark : AppTheme::Mode::Light;
}

} // namespace

AppDelegate::Services AppDelegate::systemServices()
{
    Services services;
    services.hotKey = GlobalHotKey::forPlatform();
    services.networkMonitor = std::make_unique<QtNetworkPathMonitor>(QDBusConnection::systemBus());
    services.sessionBus = QDBusConnection::sessionBus();
    services.systemBus = QDBusConnection::systemBus();
    services.discovery = BonjourDiscovery::shared();
    services.launchAtLogin = LaunchAtLoginManager::shared();
    services.popoverRoot = mainPopover;
    services.settingsRoot = settingsView;
    return services;
}

QUrl AppDelegate::mainPopoverRoot()
{
    return mainPopover;
}

QUrl AppDelegate::settingsViewRoot()
{
    return settingsView;
}

QUrl AppDelegate::applicationIconUrl()
{
    return applicationIcon;
}

AppDelegate::AppDelegate(std::unique_ptr<ShellStore> store, Services services, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_services(std::move(services)),
      m_desktop(std::make_unique<ShellDesktopIntegration>(m_services.launchAtLogin))
{
    if (m_services.popoverRoot.isEmpty())
        m_services.popoverRoot = mainPopover;
    if (m_services.settingsRoot.isEmpty())
        m_services.settingsRoot = settingsView;
    m_preparationTurn.setSingleShot(true);
    connect(&m_preparationTurn, &QTimer::timeout, this, &AppDelegate::preparePopoverStep);
}

AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
    // Windows go before the engine that built their content, and without
    // telling the store about it.
    if (m_settingsWindow)
        disconnect(m_settingsWindow.get(), nullptr, this, nullptr);
    if (m_popover)
        disconnect(m_popover.get(), nullptr, this, nullptr);
    m_settingsWindow.reset();
    m_popover.reset();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;

    // The theme wears the user's appearance before anything is drawn: the
    // tray's own menu takes its palette from it, and may open long before
    // the first window binds the setting.
    applyThemeMode();

    // The tray item goes first: the popover's content is the heaviest part
    // of the start and nobody can open it before the item is there.
    m_statusItem = std::make_unique<StatusItem>([this] { return contextMenu(); });
    connect(m_statusItem.get(), &StatusItem::activated, this, &AppDelegate::togglePopover);
    connect(m_statusItem.get(), &StatusItem::actionTriggered, this, &AppDelegate::performMenuAction);
    updateStatusItem();
    m_statusItem->start(m_services.sessionBus);

    observeStoreChanges();

    if (GlobalHotKey *hotKey = m_services.hotKey.get()) {
        // Queued: the key event is finished with before the popover moves.
        connect(
            hotKey, &GlobalHotKey::activated, this, [this] { togglePopover(hotKeyAnchor()); }, Qt::QueuedConnection);
        connect(hotKey, &GlobalHotKey::registered, this,
                [this] { m_desktop->setHotKeyStatus(DesktopIntegration::HotKeyStatus::Registered); });
        connect(hotKey, &GlobalHotKey::registrationFailed, this, [this](GlobalHotKey::Failure failure) {
            // Only a key that another program holds is worth interrupting
            // for: the user can free it. A desktop that offers no global
            // shortcuts is explained beside the switch in Settings.
            if (failure == GlobalHotKey::Failure::HeldElsewhere) {
                m_desktop->setHotKeyStatus(DesktopIntegration::HotKeyStatus::HeldElsewhere);
                m_store->showToast(hotKeyUnavailableMessage(), true);
            } else {
                m_desktop->setHotKeyStatus(DesktopIntegration::HotKeyStatus::Unsupported);
            }
        });
        registerHotkey();
    } else {
        m_desktop->setHotKeyStatus(DesktopIntegration::HotKeyStatus::Unsupported);
    }

    m_wakeMonitor = std::make_unique<LogindWakeMonitor>(m_services.systemBus);
    connect(m_wakeMonitor.get(), &LogindWakeMonitor::didWake, this, &AppDelegate::handleWake);

    if (NetworkPathMonitor *monitor = m_services.networkMonitor.get()) {
        connect(
            monitor, &NetworkPathMonitor::pathUpdated, this,
            [this](bool satisfied) {
                if (satisfied && !m_terminated)
                    m_store->networkDidBecomeAvailable();
            },
            Qt::QueuedConnection);
        monitor->start();
    }

    if (m_store->autoCheckUpdates())
        QTimer::singleShot(0, this, [this] { m_store->checkForUpdates(false); });

    // Built ahead of the first click, once the start is over, in steps that
    // each take a turn of the loop of their own: the kit's fonts one by one,
    // its palette and style, each face the views draw with, the script
    // engine, then the window, whose content is made in slices.
    m_preparationTurn.start(popoverBuildDelayMs);
}

void AppDelegate::preparePopoverStep()
{
    if (m_terminated || m_popover)
        return;
    const int step = m_preparationStep++;
    const int firstFace = 2;
    if (step == 0) {
        // One embedded font a turn.
        if (KitFonts::loadNext())
            m_preparationStep = 0;
    } else if (step == 1) {
        KitSetup::prepareApplication();
        m_preparedFaces = KitFonts::faces();
    } else if (step < firstFace + m_preparedFaces.size()) {
        // One face a turn: reading a face's file and making its shaping
        // ready are what the first text drawn in it costs.
        prepareFace(m_preparedFaces.at(step - firstFace));
    } else if (step == firstFace + m_preparedFaces.size()) {
        (void)engine();
    } else {
        setupPopover();
        return;
    }
    m_preparationTurn.start(0);
}

void AppDelegate::applicationWillTerminate()
{
    if (!m_launched || m_terminated)
        return;
    m_terminated = true;
    if (m_services.networkMonitor)
        m_services.networkMonitor->cancel();
    if (m_services.hotKey)
        m_services.hotKey->unregisterKey();
}

QQmlEngine *AppDelegate::engine()
{
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        // Content built ahead of its showing is built a slice at a time.
        m_incubation = std::make_unique<SlicedIncubation>();
        m_engine->setIncubationController(m_incubation.get());
    }
    return m_engine.get();
}

PopoverWindow *AppDelegate::popover()
{
    if (m_launched && !m_buildingPopover) {
        // A call from within the build finds the window as it is.
        m_buildingPopover = true;
        setupPopover();
        // Asked for now: what is left of the build is done on this turn.
        m_popover->completeRoot();
        m_buildingPopover = false;
    }
    return m_popover.get();
}

// The popover's content is made in slices across turns of the loop (see
// SlicedIncubation), so that building it ahead of the first click holds up
// nothing; popover() finishes it at once when it is wanted before that.
void AppDelegate::setupPopover()
{
    if (m_popover)
        return;
    m_popover = std::make_unique<PopoverWindow>(engine(), m_services.monotonicMs);
    QVariantMap properties{{u"store"_s, QVariant::fromValue(m_store->qmlStore())}};
    if (m_services.popoverRoot == mainPopover)
        properties.insert(u"applicationIcon"_s, applicationIcon);
    m_popover->beginRoot(m_services.popoverRoot, properties, [this](bool) { popoverBuilt(); });
}

void AppDelegate::popoverBuilt()
{
    m_popoverBuilt = true;
    m_preparedFaces.clear();
    connect(m_popover.get(), &PopoverWindow::presentedChanged, this, [this](bool presented) {
        m_store->setPopoverPresented(presented);
        if (!presented)
            returnFreedHeapLater();
    });
    // What building the content freed goes back with the rest; its script
    // objects are collected when the popover first closes.
    m_store->returnFreedHeapLater();
    applyPopoverTitles(
        StatusItemAppearance::make(m_store->connectionStatus(), m_store->menuBarDisplayMode(), m_store->trayFigures()));
}

// Building the popover's content, and drawing it, leave much freed memory
// behind (compiled components, text layouts, the frames' scratch buffers,
// script objects no longer reachable) that glibc and the script engine
// keep; a tray application hidden all day should not hold it. Once a window
// closed, the script objects it left go at once (the window is off screen),
// and the store hands the heap back with its own a while later.
void AppDelegate::returnFreedHeapLater()
{
    if (m_engine)
        m_engine->collectGarbage();
    m_store->returnFreedHeapLater();
}

void AppDelegate::applyPopoverTitles(const StatusItemAppearance &appearance)
{
    if (!m_popover)
        return;
    m_popover->setRootProperty("statusText", appearance.toolTip);
    m_popover->setRootProperty("titleText", appearance.title.trimmed());
}

// Every store change reaches the delegate on a later turn of the loop, after
// the store (and anything else reacting to it) is done.
void AppDelegate::observeStoreChanges()
{
    ShellStore *store = m_store.get();
    connect(store, &ShellStore::showingSettingsChanged, this, &AppDelegate::onShowingSettingsChanged,
            Qt::QueuedConnection);
    connect(store, &ShellStore::hotKeyEnabledChanged, this, &AppDelegate::registerHotkey, Qt::QueuedConnection);
    connect(store, &ShellStore::languageChanged, this, &AppDelegate::onLanguageChanged, Qt::QueuedConnection);
    connect(store, &ShellStore::themeModeChanged, this, &AppDelegate::applyThemeMode, Qt::QueuedConnection);
    for (auto signal :
         {&ShellStore::devicesChanged, &ShellStore::connectionStatusChanged, &ShellStore::menuBarDisplayModeChanged})
        connect(store, signal, this, &AppDelegate::scheduleStatusRedraw, Qt::QueuedConnection);

    // The state at launch counts as a change: a store that wants Settings
    // (no token yet) opens the window now.
    QTimer::singleShot(0, this, &AppDelegate::onShowingSettingsChanged);
}

void AppDelegate::applyThemeMode()
{
    AppTheme::instance()->setMode(themeMode(m_store->themeMode()));
}

void AppDelegate::onShowingSettingsChanged()
{
    if (m_store->isShowingSettings())
        showSettingsWindow();
    else if (m_settingsWindow)
        m_settingsWindow->hide();
}

void AppDelegate::onLanguageChanged()
{
    updateStatusItem();
    if (m_settingsWindow)
        m_settingsWindow->retranslate();
}

// Several changes in one turn of the loop make one redraw.
void AppDelegate::scheduleStatusRedraw()
{
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    QTimer::singleShot(0, this, [this] {
        m_redrawPending = false;
        updateStatusItem();
    });
}

void AppDelegate::updateStatusItem()
{
    if (!m_statusItem)
        return;
    const StatusItemAppearance appearance =
        StatusItemAppearance::make(m_store->connectionStatus(), m_store->menuBarDisplayMode(), m_store->trayFigures());
    m_statusItem->setAppearance(appearance);
    m_statusItem->refreshMenu();
    applyPopoverTitles(appearance);
}

QList<ContextMenuEntry> AppDelegate::contextMenu() const
{
    return ContextMenuEntry::menu(m_store->trayFigures().activeLightsCount);
}

void AppDelegate::togglePopover(const ScreenAnchor &anchor)
{
    if (!popover())
        return;
    if (m_popover->isOpen())
        m_popover->dismiss();
    else if (!m_popover->closedByFocusLossJustNow())
        showPopover(anchor);
}

void AppDelegate::showPopover(const ScreenAnchor &anchor)
{
    if (!popover())
        return;
    m_store->applyOpeningRoomPreference();
    m_popover->open(anchor);
}

ScreenAnchor AppDelegate::hotKeyAnchor() const
{
    ScreenAnchor anchor = m_statusItem ? m_statusItem->anchor() : ScreenAnchor{};
    if (!anchor.isKnown())
        anchor.pointer = pointerPosition();
    return anchor;
}

void AppDelegate::showSettingsWindow()
{
    if (m_popover)
        m_popover->dismiss();
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<SettingsWindow>(engine());
        QVariantMap properties{{u"store"_s, QVariant::fromValue(m_store->qmlStore())}};
        if (m_services.settingsRoot == settingsView) {
            properties.insert(u"discovery"_s, QVariant::fromValue(m_services.discovery));
            properties.insert(u"auditLogger"_s, QVariant::fromValue(m_store->auditLogger()));
            properties.insert(u"desktop"_s, QVariant::fromValue<DesktopIntegration *>(m_desktop.get()));
        }
        m_settingsWindow->setRoot(m_services.settingsRoot, properties);
        // Closing the window, by the user or by the flag, clears the flag and
        // ends the search for servers; the store ignores a flag that is
        // already clear, so nothing loops.
        connect(m_settingsWindow.get(), &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                return;
            m_store->setShowingSettings(false);
            if (m_services.discovery)
                m_services.discovery->stopBrowsing();
            returnFreedHeapLater();
        });
    }
    m_settingsWindow->retranslate();
    m_desktop->refreshLaunchAtLogin();
    m_settingsWindow->present();
    if (m_services.discovery)
        m_services.discovery->startBrowsing();
}

void AppDelegate::performMenuAction(ContextMenuEntry::Action action)
{
    using enum ContextMenuEntry::Action;
    switch (action) {
    case TurnOffAllLights:
        // The confirmation is drawn inside the popover.
        if (m_store->confirmTurnOffAll())
            showPopover(m_statusItem ? m_statusItem->anchor() : ScreenAnchor{});
        m_store->requestTurnOffAllLights();
        break;
    case SyncNow:
        m_store->connectToHomeAssistant(false);
        break;
    case OpenSettings:
        m_store->setShowingSettings(true);
        showSettingsWindow();
        break;
    case OpenInBrowser:
        m_store->openHomeAssistantInBrowser();
        break;
    case Quit:
        QCoreApplication::quit();
        break;
    case None:
        break;
    }
}

void AppDelegate::registerHotkey()
{
    GlobalHotKey *hotKey = m_services.hotKey.get();
    if (!hotKey || m_terminated)
        return;
    hotKey->unregisterKey();
    if (!m_store->hotKeyEnabled()) {
        m_desktop->setHotKeyStatus(DesktopIntegration::HotKeyStatus::Off);
        return;
    }
    m_desktop->setHotKeyStatus(DesktopIntegration::HotKeyStatus::Registering);
    hotKey->registerKey();
}

DesktopIntegration::HotKeyStatus AppDelegate::hotKeyStatus() const
{
    return m_desktop->hotKeyStatus();
}

DesktopIntegration *AppDelegate::desktopIntegration() const
{
    return m_desktop.get();
}

void AppDelegate::handleWake()
{
    if (!m_terminated)
        m_store->resyncAfterWake();
}

QString AppDelegate::hotKeyUnavailableMessage()
{
    return L10n::t(u"Atalho indisponível. Verifique se outro aplicativo usa %1."_s,
                   u"Shortcut unavailable. Check whether another app uses %1."_s)
        .arg(QLatin1String(GlobalHotKey::displayName));
}
