// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/hooks/GlobalHotKey.h"

#include "shell/hooks/PortalHotKey.h"
#include "shell/hooks/X11HotKey.h"

#include <QGuiApplication>
#include <QTimer>

namespace {

// Where the display offers no global shortcuts (offscreen, an unknown
// platform): every registration fails, so the user is told.
class UnavailableHotKey : public GlobalHotKey
{
public:
    void registerKey() override
    {
        QTimer::singleShot(0, this, [this] { Q_EMIT registrationFailed(Failure::Unsupported); });
    }
    void unregisterKey() override { }
    [[nodiscard]] bool isRegistered() const override { return false; }
};

} // namespace

std::unique_ptr<GlobalHotKey> GlobalHotKey::forPlatform()
{
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return std::make_unique<X11HotKey>(x11->connection());
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<PortalHotKey>(QDBusConnection::sessionBus());
    return std::make_unique<UnavailableHotKey>();
}
