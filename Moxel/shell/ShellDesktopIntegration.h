// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/screens/DesktopIntegration.h"

#include <QPointer>

class LaunchAtLoginManager;

// The desktop as the settings window sees it: start at login through the
// launch-at-login manager (none: the switch reads off and does nothing), and
// the hot key's status as the application delegate reports it.
class ShellDesktopIntegration final : public DesktopIntegration
{
    Q_OBJECT

public:
    explicit ShellDesktopIntegration(LaunchAtLoginManager *launchAtLogin, QObject *parent = nullptr);

    [[nodiscard]] bool launchAtLoginEnabled() const override;
    [[nodiscard]] QString launchAtLoginError() const override;
    [[nodiscard]] HotKeyStatus hotKeyStatus() const override { return m_hotKeyStatus; }
    void refreshLaunchAtLogin() override;
    void setLaunchAtLoginEnabled(bool enabled) override;

    void setHotKeyStatus(HotKeyStatus status);

private:
    QPointer<LaunchAtLoginManager> m_launchAtLogin;
    HotKeyStatus m_hotKeyStatus = HotKeyStatus::Off;
};
