// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/screens/DesktopIntegration.h"

// The desktop as the settings window's picture shows it: the global shortcut
// taken, not started at login. Asks nothing of the real desktop and changes
// nothing there.
class PreviewDesktop final : public DesktopIntegration
{
    Q_OBJECT

public:
    using DesktopIntegration::DesktopIntegration;

    [[nodiscard]] bool launchAtLoginEnabled() const override { return false; }
    [[nodiscard]] QString launchAtLoginError() const override { return {}; }
    [[nodiscard]] HotKeyStatus hotKeyStatus() const override { return HotKeyStatus::Registered; }
    void refreshLaunchAtLogin() override { }
    void setLaunchAtLoginEnabled(bool) override { }
};
