// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeShellStore.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

void FakeShellStore::setShowingSettings(bool showing)
{
    m_calls << u"setShowingSettings(%1)"_s.arg(text(showing));
    if (m_showingSettings == showing)
        return;
    m_showingSettings = showing;
    Q_EMIT showingSettingsChanged();
}

void FakeShellStore::setPopoverPresented(bool presented)
{
    m_calls << u"setPopoverPresented(%1)"_s.arg(text(presented));
    isPopoverPresented = presented;
    if (!presented) {
        hasDetailSelection = false;
        hasPendingConfirmation = false;
    }
}

void FakeShellStore::connectToHomeAssistant(bool silent)
{
    m_calls << u"connectToHomeAssistant(%1)"_s.arg(text(silent));
}

void FakeShellStore::showToast(const QString &text, bool isError)
{
    m_calls << (isError ? u"errorToast:"_s : u"toast:"_s) + text;
}

void FakeShellStore::checkForUpdates(bool userInitiated)
{
    m_calls << u"checkForUpdates(%1)"_s.arg(text(userInitiated));
}

void FakeShellStore::setStatus(const ShellConnectionStatus &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT connectionStatusChanged();
}

void FakeShellStore::setMode(MenuBarDisplayMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT menuBarDisplayModeChanged();
}

void FakeShellStore::setThemeMode(AppThemeMode mode)
{
    if (m_themeMode == mode)
        return;
    m_themeMode = mode;
    Q_EMIT themeModeChanged();
}

void FakeShellStore::setFigures(const TrayFigures &figures)
{
    m_figures = figures;
    Q_EMIT devicesChanged();
}

void FakeShellStore::setHotKeyEnabled(bool enabled)
{
    if (m_hotKeyEnabled == enabled)
        return;
    m_hotKeyEnabled = enabled;
    Q_EMIT hotKeyEnabledChanged();
}

void FakeShellStore::changeLanguage()
{
    Q_EMIT languageChanged();
}
