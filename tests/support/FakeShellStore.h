// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TestWait.h"
#include "shell/ShellStore.h"

#include <QStringList>

// A store the shell's tests set up directly: every value is a public field
// changed through a setter that emits like the real store, and every
// operation the shell calls is recorded in `calls` by name ("resyncAfterWake",
// "connectToHomeAssistant(silent)", "showToast:<text>", ...).
class FakeShellStore : public ShellStore
{
    Q_OBJECT

public:
    using ShellStore::ShellStore;

    [[nodiscard]] ShellConnectionStatus connectionStatus() const override { return m_status; }
    [[nodiscard]] MenuBarDisplayMode menuBarDisplayMode() const override { return m_mode; }
    [[nodiscard]] AppThemeMode themeMode() const override { return m_themeMode; }
    [[nodiscard]] TrayFigures trayFigures() const override { return m_figures; }
    [[nodiscard]] bool isShowingSettings() const override { return m_showingSettings; }
    void setShowingSettings(bool showing) override;
    [[nodiscard]] bool hotKeyEnabled() const override { return m_hotKeyEnabled; }
    [[nodiscard]] bool confirmTurnOffAll() const override { return m_confirmTurnOffAll; }
    [[nodiscard]] bool autoCheckUpdates() const override { return m_autoCheckUpdates; }

    void setPopoverPresented(bool presented) override;
    void applyOpeningRoomPreference() override { m_calls << QStringLiteral("applyOpeningRoomPreference"); }
    void requestTurnOffAllLights() override { m_calls << QStringLiteral("requestTurnOffAllLights"); }
    void connectToHomeAssistant(bool silent) override;
    void openHomeAssistantInBrowser() override { m_calls << QStringLiteral("openHomeAssistantInBrowser"); }
    void showToast(const QString &text, bool isError) override;
    void resyncAfterWake() override { m_calls << QStringLiteral("resyncAfterWake"); }
    // Counted apart from the calls: the shell asks after each window closes.
    void returnFreedHeapLater() override { ++heapHandBacksAsked; }
    void networkDidBecomeAvailable() override { m_calls << QStringLiteral("networkDidBecomeAvailable"); }
    void checkForUpdates(bool userInitiated) override;
    [[nodiscard]] QObject *qmlStore() override { return viewStore ? viewStore : this; }

    // Changes as the store would make them, each with its signal.
    void setStatus(const ShellConnectionStatus &status);
    void setMode(MenuBarDisplayMode mode);
    void setThemeMode(AppThemeMode mode);
    void setFigures(const TrayFigures &figures); // a new device list
    void setHotKeyEnabled(bool enabled);
    void setConfirmTurnOffAll(bool confirm) { m_confirmTurnOffAll = confirm; }
    void setAutoCheckUpdates(bool check) { m_autoCheckUpdates = check; }
    void changeLanguage(); // after L10n's forced language was changed

    // The popover's detail page and pending confirmation, as far as the
    // shell is concerned: cleared when the popover closes.
    bool hasDetailSelection = false;
    bool hasPendingConfirmation = false;
    bool isPopoverPresented = false;
    int heapHandBacksAsked = 0;
    // What the windows' QML is given as its store; this fake when null.
    QObject *viewStore = nullptr;

    [[nodiscard]] const QStringList &calls() const { return m_calls; }
    [[nodiscard]] qsizetype count(const QString &call) const { return m_calls.count(call); }
    void clearCalls() { m_calls.clear(); }

private:
    ShellConnectionStatus m_status = ShellConnectionStatus::demoMode(QStringLiteral("homeassistant.local"));
    MenuBarDisplayMode m_mode = MenuBarDisplayMode::ActiveLights;
    AppThemeMode m_themeMode = AppThemeMode::Dark;
    TrayFigures m_figures;
    bool m_showingSettings = false;
    bool m_hotKeyEnabled = true;
    bool m_confirmTurnOffAll = false;
    bool m_autoCheckUpdates = false;
    QStringList m_calls;
};
