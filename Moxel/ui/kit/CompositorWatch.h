// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

// Whether a compositing manager runs on the X11 display, followed for the
// whole session: a compositing manager owns the selection _NET_WM_CM_S<n> of
// its screen, and XFixes reports every change of that selection's owner (a
// compositor starting, replacing another, quitting or crashing). On any other
// platform it never reports one. Lives on the GUI thread; one per process.
class CompositorWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Made at the first call, once a QGuiApplication exists.
    static CompositorWatch *instance();
    ~CompositorWatch() override;

    [[nodiscard]] bool isActive() const { return m_active; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void activeChanged(bool active);

private:
    explicit CompositorWatch(QObject *parent);
    void watch(xcb_connection_t *connection);
    void setActive(bool active);

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_selection = 0; // the atom _NET_WM_CM_S<n>
    uint8_t m_selectionNotify = 0; // XFixes' SelectionNotify event code; 0 without XFixes
    bool m_active = false;
};
