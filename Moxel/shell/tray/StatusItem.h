// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/ScreenAnchor.h"
#include "shell/tray/ContextMenuEntry.h"
#include "shell/tray/StatusItemAppearance.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class StatusNotifierItem;
class SystemTrayFallback;

// The application's one permanent surface, whatever the desktop offers: a
// StatusNotifierItem while a watcher with a host runs, else the system-tray
// fallback. It switches between them as watchers come and go, and gives the
// shell one set of signals for clicks and menu choices.
class StatusItem : public QObject
{
    Q_OBJECT

public:
    enum class Backend { None, StatusNotifier, SystemTray };

    using MenuProvider = std::function<QList<ContextMenuEntry>()>;

    explicit StatusItem(MenuProvider menuProvider, QObject *parent = nullptr);
    ~StatusItem() override;

    // Publishes the StatusNotifierItem on `bus` (a disconnected bus skips
    // it) and shows the fallback until a host has the item.
    void start(QDBusConnection bus);

    void setAppearance(const StatusItemAppearance &appearance);
    [[nodiscard]] const StatusItemAppearance &appearance() const { return m_appearance; }
    // Rebuilds the exported menu when the state behind it changed.
    void refreshMenu();

    [[nodiscard]] Backend backend() const { return m_backend; }
    // Where the popover should hang from: the fallback icon's geometry, or
    // where a host last reported a click.
    [[nodiscard]] ScreenAnchor anchor() const;

    [[nodiscard]] StatusNotifierItem *statusNotifierItem() const { return m_sni.get(); }
    [[nodiscard]] SystemTrayFallback *fallback() const { return m_fallback.get(); }

Q_SIGNALS:
    // A left click on the item.
    void activated(const ScreenAnchor &anchor);
    void actionTriggered(ContextMenuEntry::Action action);
    void backendChanged(StatusItem::Backend backend);

private:
    void updateBackend();
    void showOwnMenu(std::optional<QPoint> position);

    MenuProvider m_menuProvider;
    StatusItemAppearance m_appearance;
    std::unique_ptr<StatusNotifierItem> m_sni;
    std::unique_ptr<SystemTrayFallback> m_fallback;
    std::unique_ptr<QMenu> m_popupMenu;
    std::optional<QPoint> m_lastClick;
    Backend m_backend = Backend::None;
    bool m_started = false;
};
