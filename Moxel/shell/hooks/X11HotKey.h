// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/hooks/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

struct xcb_connection_t;

// Alt+Super+H on X11: a passive grab of H with Alt and Super on the root
// window, once for each state of Caps Lock and Num Lock so that neither stops
// it, read back by a native event filter that takes only that key on the
// root window. A grab refused with BadAccess means another program holds it.
class X11HotKey : public GlobalHotKey, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // `connection` is the application's own X connection.
    explicit X11HotKey(xcb_connection_t *connection, QObject *parent = nullptr);
    ~X11HotKey() override;

    void registerKey() override;
    void unregisterKey() override;
    [[nodiscard]] bool isRegistered() const override { return m_registered; }

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void readKeyboardMapping();
    void ungrabAll();

    xcb_connection_t *m_connection;
    uint32_t m_root = 0;
    uint8_t m_keycode = 0;
    uint16_t m_modifiers = 0; // Alt | Super
    uint16_t m_numLock = 0;
    bool m_registered = false;
    bool m_filterInstalled = false;
};
