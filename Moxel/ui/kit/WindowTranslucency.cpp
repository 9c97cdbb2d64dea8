// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/WindowTranslucency.h"

#include "ui/kit/CompositorWatch.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSurfaceFormat>

namespace {

std::optional<bool> g_override;

} // namespace

WindowTranslucency::WindowTranslucency(QObject *parent) : QObject(parent), m_available(displayComposites())
{
    onChange(this, [this] { refresh(); });
}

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
    // A window's alpha channel is chosen once, when it is made. On X11 a
    // compositor may start later, so the window has one there in any case:
    // while no compositor runs, everything drawn into it is opaque.
    if (displayComposites() || QGuiApplication::platformName() == QLatin1StringView("xcb")) {
        QSurfaceFormat format = window.format();
        format.setAlphaBufferSize(8);
        window.setFormat(format);
    }
    window.setColor(windowColor(solid));
    return displayComposites();
}

QColor WindowTranslucency::windowColor(const QColor &solid)
{
    return displayComposites() ? QColor(Qt::transparent) : solid;
}

QMetaObject::Connection WindowTranslucency::onChange(QObject *context, std::function<void()> changed)
{
    CompositorWatch *watch = CompositorWatch::instance();
    if (!watch)
        return {};
    return connect(watch, &CompositorWatch::activeChanged, context, [changed = std::move(changed)] { changed(); });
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
    const CompositorWatch *watch = CompositorWatch::instance();
    return watch && watch->isActive();
}
