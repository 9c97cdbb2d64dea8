// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <memory>

// The system-wide key combination that toggles the popover from any
// application: Alt+Super+H. One implementation per display system; tests use
// a fake.
class GlobalHotKey : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The combination as the user sees it, the same in both languages.
    static constexpr char displayName[] = "Alt+Super+H";

    // Takes the combination. When it cannot (held by another program, or no
    // global shortcuts on this desktop) registrationFailed() follows, at once
    // or later.
    virtual void registerKey() = 0;
    // Lets the combination go; harmless when not registered.
    virtual void unregisterKey() = 0;
    [[nodiscard]] virtual bool isRegistered() const = 0;

    // The one suited to the running display: an X11 key grab, the desktop
    // portal's global shortcuts on Wayland, else one that always fails.
    [[nodiscard]] static std::unique_ptr<GlobalHotKey> forPlatform();

Q_SIGNALS:
    void activated();
    void registrationFailed();
};
