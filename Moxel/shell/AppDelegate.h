// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/ScreenAnchor.h"
#include "shell/ShellStore.h"
#include "shell/hooks/GlobalHotKey.h"
#include "shell/hooks/NetworkPathMonitor.h"
#include "shell/tray/ContextMenuEntry.h"
#include "shell/tray/StatusItemAppearance.h"
#include "ui/screens/DesktopIntegration.h"

#include <QDBusConnection>
#include <QFont>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class BonjourDiscovery;
class LaunchAtLoginManager;
class LogindWakeMonitor;
class PopoverWindow;
class SlicedIncubation;
class QQmlEngine;
class SettingsWindow;
class ShellDesktopIntegration;
class StatusItem;

// The one object that turns the store into a tray application: it owns the
// store for the life of the process, shows the tray item and keeps it
// current, opens the popover and the settings window, answers the context
// menu, and ties in the system hooks (hot key, wake, network path).
// Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // What the delegate runs on. Every part may be replaced by tests; the
    // defaults are the real ones of the running desktop.
    struct Services {
        std::unique_ptr<GlobalHotKey> hotKey; // default GlobalHotKey::forPlatform()
        std::unique_ptr<NetworkPathMonitor> networkMonitor; // default: QNetworkInformation
        QDBusConnection sessionBus = QDBusConnection(QString()); // the tray item's bus; disconnected: none
        QDBusConnection systemBus = QDBusConnection(QString()); // logind's bus; disconnected: no wake signal
        BonjourDiscovery *discovery = nullptr; // runs while Settings is open; null: none
        LaunchAtLoginManager *launchAtLogin = nullptr; // Settings' start-at-login switch; null: none
        std::function<qint64()> monotonicMs; // the popover's re-open guard clock
        QUrl popoverRoot; // default mainPopoverRoot()
        QUrl settingsRoot; // default settingsViewRoot()
    };

    // The real services of this desktop: both buses, the platform hot key,
    // QNetworkInformation, the Avahi discovery, start at login, the main
    // popover view and the settings view.
    [[nodiscard]] static Services systemServices();
    // The popover's dashboard; its root wants the real store as `store`.
    [[nodiscard]] static QUrl mainPopoverRoot();
    // The settings form; its root wants the real store as `store`.
    [[nodiscard]] static QUrl settingsViewRoot();
    // The application's icon, which the popover's root shows as `applicationIcon`.
    [[nodiscard]] static QUrl applicationIconUrl();

    AppDelegate(std::unique_ptr<ShellStore> store, Services services, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Shows the tray item, follows the store and installs the hooks, then
    // builds the popover once the loop has been idle a moment (or at once
    // when it is first asked for). Call once, with the event loop about to
    // run.
    void applicationDidFinishLaunching();
    // Lets the hot key and the network monitor go. Runs at quit.
    void applicationWillTerminate();

    // Left click and hot key: closes an open popover, else opens it, unless
    // it closed by focus loss a moment ago (the same click).
    void togglePopover(const ScreenAnchor &anchor);
    void showPopover(const ScreenAnchor &anchor);
    void showSettingsWindow();
    void performMenuAction(ContextMenuEntry::Action action);
    // (Re)takes the hot key when the store wants it. A key held by another
    // program becomes a toast; a desktop without global shortcuts is told in
    // Settings only (hotKeyStatus()).
    void registerHotkey();
    // The machine woke from sleep.
    void handleWake();
    // Draws the tray item from the store's current state.
    void updateStatusItem();

    [[nodiscard]] ShellStore *store() const { return m_store.get(); }
    [[nodiscard]] StatusItem *statusItem() const { return m_statusItem.get(); }
    // The popover window, built now if it was not yet; null before launch.
    [[nodiscard]] PopoverWindow *popover();
    // Whether the popover's content has been built yet, or is being built.
    [[nodiscard]] bool isPopoverBuilt() const { return m_popoverBuilt; }
    [[nodiscard]] bool isBuildingPopover() const { return m_popover && !m_popoverBuilt; }
    // Begins building the popover's content in steps, unless it is built or
    // being built (at the latest popoverBuildDelayMs after launch).
    void setupPopover();
    // One step of building the popover ahead of the first click.
    void preparePopoverStep();
    // Null until first shown.
    [[nodiscard]] SettingsWindow *settingsWindow() const { return m_settingsWindow.get(); }
    [[nodiscard]] GlobalHotKey *hotKey() const { return m_services.hotKey.get(); }
    // What became of the last registration, as Settings shows it.
    [[nodiscard]] DesktopIntegration::HotKeyStatus hotKeyStatus() const;
    // What the settings window is handed as its `desktop`.
    [[nodiscard]] DesktopIntegration *desktopIntegration() const;
    [[nodiscard]] QList<ContextMenuEntry> contextMenu() const;

    // "Shortcut unavailable…" in the current language.
    [[nodiscard]] static QString hotKeyUnavailableMessage();

    // How long after launch the popover is built when nothing asked for it.
    static constexpr int popoverBuildDelayMs = 1500;

private:
    void popoverBuilt();
    QQmlEngine *engine();
    void applyPopoverTitles(const StatusItemAppearance &appearance);
    void observeStoreChanges();
    void applyThemeMode();
    void onShowingSettingsChanged();
    void onLanguageChanged();
    void scheduleStatusRedraw();
    void returnFreedHeapLater();
    [[nodiscard]] ScreenAnchor hotKeyAnchor() const;

    std::unique_ptr<ShellStore> m_store;
    Services m_services;
    std::unique_ptr<SlicedIncubation> m_incubation; // outlives the engine
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<PopoverWindow> m_popover;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<LogindWakeMonitor> m_wakeMonitor;
    std::unique_ptr<ShellDesktopIntegration> m_desktop;
    // The popover's preparation: each step on a turn of the loop of its own
    // (a zero timer lets timers and input in between, where queued calls
    // could follow one another in one pass), `m_preparationStep` the next.
    QTimer m_preparationTurn;
    int m_preparationStep = 0;
    bool m_launched = false;
    bool m_terminated = false;
    bool m_redrawPending = false;
    bool m_buildingPopover = false;
    bool m_popoverBuilt = false;
    // The faces the views draw with, prepared one a turn ahead of the
    // popover's build and kept (so prepared) until it is built.
    QList<QFont> m_preparedFaces;
};
