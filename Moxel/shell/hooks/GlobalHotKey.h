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

    // Why the combination could not be taken.
    enum class Failure {
        // Another program holds it (an X11 grab refused with BadAccess).
        HeldElsewhere,
        // This desktop gives applications no global shortcut: no X11
        // connection or no H key, a Wayland desktop without the portal's
        // GlobalShortcuts, or a portal that refused or left it unbound.
        Unsupported,
    };
    Q_ENUM(Failure)

    // The combination as the user sees it, the same in both languages.
    static constexpr char displayName[] = "Alt+Super+H";

    // Takes the combination: registered() follows when it is ours, else
    // registrationFailed() with the reason, at once or later.
    virtual void registerKey() = 0;
    // Lets the combination go; harmless when not registered.
    virtual void unregisterKey() = 0;
    [[nodiscard]] virtual bool isRegistered() const = 0;

    // The one suited to the running display: an X11 key grab, the desktop
    // portal's global shortcuts on Wayland, else one that always fails.
    [[nodiscard]] static std::unique_ptr<GlobalHotKey> forPlatform();

Q_SIGNALS:
    void activated();
    void registered();
    void registrationFailed(GlobalHotKey::Failure failure);
};
