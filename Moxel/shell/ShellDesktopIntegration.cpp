// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/ShellDesktopIntegration.h"

#include "shell/login/LaunchAtLoginManager.h"

ShellDesktopIntegration::ShellDesktopIntegration(LaunchAtLoginManager *launchAtLogin, QObject *parent)
    : DesktopIntegration(parent), m_launchAtLogin(launchAtLogin)
{
    if (launchAtLogin) {
        connect(launchAtLogin, &LaunchAtLoginManager::isEnabledChanged, this,
                &DesktopIntegration::launchAtLoginChanged);
        connect(launchAtLogin, &LaunchAtLoginManager::errorMessageChanged, this,
                &DesktopIntegration::launchAtLoginChanged);
    }
}

bool ShellDesktopIntegration::launchAtLoginEnabled() const
{
    return m_launchAtLogin && m_launchAtLogin->isEnabled();
}

QString ShellDesktopIntegration::launchAtLoginError() const
{
    return m_launchAtLogin ? m_launchAtLogin->errorMessage() : QString();
}

void ShellDesktopIntegration::refreshLaunchAtLogin()
{
    if (m_launchAtLogin)
        m_launchAtLogin->refreshStatus();
}

void ShellDesktopIntegration::setLaunchAtLoginEnabled(bool enabled)
{
    if (m_launchAtLogin)
        m_launchAtLogin->setEnabled(enabled);
    else
        Q_EMIT launchAtLoginChanged(); // the switch shows "off" again
}

void ShellDesktopIntegration::setHotKeyStatus(HotKeyStatus status)
{
    if (status == m_hotKeyStatus)
        return;
    m_hotKeyStatus = status;
    Q_EMIT hotKeyStatusChanged();
}
