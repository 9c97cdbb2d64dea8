// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "shell/ShellStore.h"

#include <QList>

// The built-in sample home in demo mode, with nothing stored: what the shell
// runs on until it is wired to the home store. Without a token the store
// asks for Settings at start-up, and so does this.
class SampleShellStore : public ShellStore
{
    Q_OBJECT

public:
    explicit SampleShellStore(QObject *parent = nullptr);

    [[nodiscard]] ShellConnectionStatus connectionStatus() const override { return m_status; }
    [[nodiscard]] MenuBarDisplayMode menuBarDisplayMode() const override { return m_mode; }
    [[nodiscard]] TrayFigures trayFigures() const override;
    [[nodiscard]] bool isShowingSettings() const override { return m_showingSettings; }
    void setShowingSettings(bool showing) override;
    [[nodiscard]] bool hotKeyEnabled() const override { return true; }
    [[nodiscard]] bool confirmTurnOffAll() const override { return false; }
    [[nodiscard]] bool autoCheckUpdates() const override { return false; }

    void setPopoverPresented(bool) override { }
    void applyOpeningRoomPreference() override { }
    void requestTurnOffAllLights() override;
    void connectToHomeAssistant(bool silent) override;
    void openHomeAssistantInBrowser() override { }
    void showToast(const QString &text, bool isError) override;
    void resyncAfterWake() override { }
    void networkDidBecomeAvailable() override { }
    void checkForUpdates(bool) override { }
    [[nodiscard]] QObject *qmlStore() override { return this; }

    // Replaces the device list (the benchmark loads a large home this way).
    void setDevices(QList<HADeviceItem> devices);

private:
    ShellConnectionStatus m_status;
    MenuBarDisplayMode m_mode = MenuBarDisplayMode::ActiveLights;
    bool m_showingSettings = true;
    QList<HADeviceItem> m_devices;
};
