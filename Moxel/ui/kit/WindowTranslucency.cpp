// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/WindowTranslucency.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

namespace {

std::optional<bool> g_override;

} // namespace

WindowTranslucency::WindowTranslucency(QObject *parent) : QObject(parent), m_available(displayComposites()) { }

void WindowTranslucency::refresh()
{
    const bool available = displayComposites();
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availableChanged();
}

bool WindowTranslucency::prepare(QQuickWindow &window, const QColor &solid)
{
    if (!displayComposites()) {
        window.setColor(solid);
        return false;
    }
    QSurfaceFormat format = window.format();
    format.setAlphaBufferSize(8);
    window.setFormat(format);
    window.setColor(Qt::transparent);
    return true;
}

void WindowTranslucency::setAvailableOverride(std::optional<bool> available)
{
    g_override = available;
}

bool WindowTranslucency::displayComposites()
{
    if (g_override)
        return *g_override;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1StringView("wayland")))
        return true;
    if (platform != QLatin1StringView("xcb"))
        return false;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;

    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(0);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool composited = owner->owner != XCB_NONE;
    free(owner);
    return composited;
}
