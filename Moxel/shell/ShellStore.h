// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/MenuBarDisplayMode.h"
#include "shell/ShellConnectionStatus.h"
#include "shell/TrayFigures.h"
#include "store/state/AppThemeMode.h"

#include <QObject>
#include <QString>

class AuditLogger;

// What the application shell reads from and asks of the home store: the
// figures and state behind the tray item, the flags that open the settings
// window and arm the hot key, and the operations behind the context menu and
// the system hooks. One adapter class ties it to the real store; tests drive
// the shell through a fake.
//
// Main thread only. Each signal is emitted after the change it announces is
// complete; the shell receives them queued, on a later turn of the loop.
class ShellStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual ShellConnectionStatus connectionStatus() const = 0;
    [[nodiscard]] virtual MenuBarDisplayMode menuBarDisplayMode() const = 0;
    // The appearance the user chose for everything Moxel draws.
    [[nodiscard]] virtual AppThemeMode themeMode() const = 0;
    // Read at every redraw of the tray item; cheap.
    [[nodiscard]] virtual TrayFigures trayFigures() const = 0;

    // True asks the shell to show the settings window, false to close it; the
    // shell sets it when it opens the window itself and clears it when the
    // user closes it.
    [[nodiscard]] virtual bool isShowingSettings() const = 0;
    virtual void setShowingSettings(bool showing) = 0;
    [[nodiscard]] virtual bool hotKeyEnabled() const = 0;
    [[nodiscard]] virtual bool confirmTurnOffAll() const = 0;
    [[nodiscard]] virtual bool autoCheckUpdates() const = 0;

    // The popover opened (true) or closed (false); closing also drops the
    // detail page and any unanswered confirmation.
    virtual void setPopoverPresented(bool presented) = 0;
    virtual void applyOpeningRoomPreference() = 0;
    virtual void requestTurnOffAllLights() = 0;
    virtual void connectToHomeAssistant(bool silent) = 0;
    virtual void openHomeAssistantInBrowser() = 0;
    virtual void showToast(const QString &text, bool isError) = 0;
    // Reconnects silently when a token is stored.
    virtual void resyncAfterWake() = 0;
    // Reconnects silently when a token is stored and the store is not
    // connected; the store decides.
    virtual void networkDidBecomeAvailable() = 0;
    virtual void checkForUpdates(bool userInitiated) = 0;
    // Building or closing a window freed much memory: the store hands it
    // back to the system with the heap its snapshots free, once it has been
    // quiet a while and no window shows.
    virtual void returnFreedHeapLater() = 0;

    // The object handed to the popover's and the settings window's QML as
    // their "store" property.
    [[nodiscard]] virtual QObject *qmlStore() = 0;
    // The command history the settings window lists; none by default.
    [[nodiscard]] virtual AuditLogger *auditLogger() const { return nullptr; }

Q_SIGNALS:
    // Any change of the device list, even when the figures stay the same.
    void devicesChanged();
    void connectionStatusChanged();
    void menuBarDisplayModeChanged();
    void themeModeChanged();
    void languageChanged();
    void showingSettingsChanged();
    void hotKeyEnabledChanged();
};
