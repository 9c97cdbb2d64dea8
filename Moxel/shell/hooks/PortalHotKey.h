// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/hooks/GlobalHotKey.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <functional>

// The hot key on Wayland, through the desktop portal's GlobalShortcuts
// interface: a session is created, the shortcut is bound with Alt+Super+H as
// its preferred trigger (the desktop may ask the user, or pick another), and
// the portal's Activated signal toggles the popover. Every step waits for
// the portal's Response asynchronously; a desktop without the interface, a
// refusal or a binding without the shortcut reports registrationFailed().
class PortalHotKey : public GlobalHotKey
{
    Q_OBJECT

public:
    static constexpr char shortcutId[] = "toggle-popover";

    explicit PortalHotKey(QDBusConnection bus, QObject *parent = nullptr);
    ~PortalHotKey() override;

    void registerKey() override;
    void unregisterKey() override;
    [[nodiscard]] bool isRegistered() const override { return m_registered; }

private Q_SLOTS:
    void onActivated(const QDBusObjectPath &session, const QString &shortcut, qulonglong timestamp,
                     const QVariantMap &options);

private:
    using ResponseHandler = std::function<void(uint response, const QVariantMap &results)>;

    // Calls a portal method that answers through a Request object; `handler`
    // runs on its Response (or with response 2 when the call itself fails).
    void callWithRequest(const QString &method, const QList<QVariant> &arguments, const QString &token,
                         ResponseHandler handler);
    void bindShortcut();
    void fail(quint64 generation);
    void closeSession();

    QDBusConnection m_bus;
    quint64 m_generation = 0; // raised by every register and unregister
    quint64 m_tokenCounter = 0;
    QString m_sessionPath;
    bool m_registered = false;
};
