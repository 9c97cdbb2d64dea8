// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the settings window shows and changes of the desktop around Moxel:
// starting at login, and whether the global shortcut could be taken. The
// application shell implements it over its own services; the window only
// reads and asks. Main thread only.
class DesktopIntegration : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application shell provides it.")

    Q_PROPERTY(bool launchAtLoginEnabled READ launchAtLoginEnabled NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString launchAtLoginError READ launchAtLoginError NOTIFY launchAtLoginChanged)
    Q_PROPERTY(HotKeyStatus hotKeyStatus READ hotKeyStatus NOTIFY hotKeyStatusChanged)

public:
    // Where the global shortcut stands.
    enum class HotKeyStatus {
        Off, // the setting is off
        Registering, // asked for, no answer yet
        Registered,
        HeldElsewhere, // another program holds the combination
        Unsupported, // this desktop gives applications no global shortcut
    };
    Q_ENUM(HotKeyStatus)

    using QObject::QObject;

    [[nodiscard]] virtual bool launchAtLoginEnabled() const = 0;
    // Why the last change failed; empty when it did not.
    [[nodiscard]] virtual QString launchAtLoginError() const = 0;
    [[nodiscard]] virtual HotKeyStatus hotKeyStatus() const = 0;

    // Reads the desktop's registration again (the window does it each time
    // it is shown).
    Q_INVOKABLE virtual void refreshLaunchAtLogin() = 0;
    Q_INVOKABLE virtual void setLaunchAtLoginEnabled(bool enabled) = 0;

Q_SIGNALS:
    void launchAtLoginChanged();
    void hotKeyStatusChanged();
};
