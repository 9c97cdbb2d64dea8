// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/ShellStore.h"

#include <memory>

class AuditLogger;
class HomeAssistantStore;

// The shell's view of the real home store: builds the one HomeAssistantStore
// of the process on the real client, the settings file, the keyring and the
// event-loop clock, with automatic connection on (demo mode on the sample
// home when no token is stored), and answers the shell's questions from it.
class HomeAssistantShellStore final : public ShellStore
{
    Q_OBJECT

public:
    explicit HomeAssistantShellStore(QObject *parent = nullptr);
    // The shell's view of a store built elsewhere (benchmarks build one on
    // their own services); `store`, and `audit` when given (the history the
    // store records into), must outlive this object.
    explicit HomeAssistantShellStore(HomeAssistantStore &store, AuditLogger *audit = nullptr,
                                     QObject *parent = nullptr);
    ~HomeAssistantShellStore() override;

    [[nodiscard]] HomeAssistantStore *store() const { return m_store; }

    [[nodiscard]] ShellConnectionStatus connectionStatus() const override;
    [[nodiscard]] MenuBarDisplayMode menuBarDisplayMode() const override;
    [[nodiscard]] AppThemeMode themeMode() const override;
    [[nodiscard]] TrayFigures trayFigures() const override;
    [[nodiscard]] bool isShowingSettings() const override;
    void setShowingSettings(bool showing) override;
    [[nodiscard]] bool hotKeyEnabled() const override;
    [[nodiscard]] bool confirmTurnOffAll() const override;
    [[nodiscard]] bool autoCheckUpdates() const override;

    void setPopoverPresented(bool presented) override;
    void applyOpeningRoomPreference() override;
    void requestTurnOffAllLights() override;
    void connectToHomeAssistant(bool silent) override;
    void openHomeAssistantInBrowser() override;
    void showToast(const QString &text, bool isError) override;
    void resyncAfterWake() override;
    void returnFreedHeapLater() override;
    void networkDidBecomeAvailable() override;
    void checkForUpdates(bool userInitiated) override;
    [[nodiscard]] QObject *qmlStore() override;
    [[nodiscard]] AuditLogger *auditLogger() const override { return m_audit; }

private:
    void followStore();

    struct Parts;
    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<HomeAssistantStore> m_ownedStore;
    HomeAssistantStore *m_store = nullptr;
    AuditLogger *m_audit = nullptr;
};
