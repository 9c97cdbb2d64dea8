// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/DisplayCheck.h"

#include <QDir>
#include <QFileInfo>

#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString howToRun = u"start it inside a desktop session, or under a virtual display (xvfb-run moxel)"_s;

bool waylandSocketExists(const QString &display)
{
    if (display.startsWith(u'/'))
        return QFileInfo::exists(display);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u'/' + display);
}

// The connection when the X server answers, otherwise none.
xcb_connection_t *x11Connection(const QByteArray &display)
{
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    if (connection && xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

} // namespace

namespace DisplayCheck {

HeldConnection::~HeldConnection()
{
    release();
}

void HeldConnection::release()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

std::optional<QString> problem(HeldConnection &held)
{
    held.release();
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.startsWith(u"offscreen") || platform.startsWith(u"minimal") || platform.startsWith(u"vnc"))
        return std::nullopt;

    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QByteArray x11 = qgetenv("DISPLAY");
    if (wayland.isEmpty() && x11.isEmpty())
        return u"moxel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "_s + howToRun;

    // A platform named in QT_QPA_PLATFORM is the only one Qt tries.
    const bool onlyX11 = platform.startsWith(u"xcb");
    const bool onlyWayland = platform.startsWith(u"wayland");
    if (!onlyX11 && !wayland.isEmpty() && waylandSocketExists(wayland))
        return std::nullopt;
    if (!onlyWayland && !x11.isEmpty()) {
        held.m_connection = x11Connection(x11);
        if (held.isHeld())
            return std::nullopt;
    }
    const QString tried =
        x11.isEmpty() ? u"WAYLAND_DISPLAY=%1"_s.arg(wayland) : u"DISPLAY=%1"_s.arg(QString::fromLocal8Bit(x11));
    return u"moxel: cannot open the display (%1); "_s.arg(tried) + howToRun;
}

} // namespace DisplayCheck
