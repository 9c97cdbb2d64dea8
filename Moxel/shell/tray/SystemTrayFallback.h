// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/ScreenAnchor.h"
#include "shell/tray/ContextMenuEntry.h"
#include "shell/tray/StatusItemAppearance.h"

#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// The tray item where no StatusNotifierWatcher runs: Qt's system-tray icon
// (XEmbed on X11). It cannot show text beside the icon, so the figure is
// painted onto the icon as a badge, and the tooltip carries both.
class SystemTrayFallback : public QObject
{
    Q_OBJECT

public:
    using MenuProvider = std::function<QList<ContextMenuEntry>()>;

    explicit SystemTrayFallback(MenuProvider menuProvider, QObject *parent = nullptr);
    ~SystemTrayFallback() override;

    void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const;
    void setAppearance(const StatusItemAppearance &appearance);
    // The icon's place on the screen, when the tray tells it.
    [[nodiscard]] std::optional<QRect> iconGeometry() const;

    // The text of the tooltip for an appearance: the state, then the figure.
    [[nodiscard]] static QString toolTipText(const StatusItemAppearance &appearance);

Q_SIGNALS:
    void activateRequested(const ScreenAnchor &anchor);
    void actionTriggered(ContextMenuEntry::Action action);

private:
    MenuProvider m_menuProvider;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::optional<StatusItemAppearance> m_appearance;
};
