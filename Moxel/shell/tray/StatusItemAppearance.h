// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/MenuBarDisplayMode.h"
#include "shell/ShellConnectionStatus.h"
#include "shell/TrayFigures.h"

#include <QString>

// Everything the tray item shows: the icon for the connection state, the
// tooltip naming that state, and the title with the live figure. Both tray
// back ends (the StatusNotifierItem and the system-tray fallback) draw from
// one of these.
struct StatusItemAppearance {
    // One icon per look; demo mode looks connected.
    enum class Icon { Connected, Reconnecting, Connecting, Unauthorized };

    Icon icon = Icon::Connecting;
    QString toolTip{}; // "Moxel — Connected to host", in the current language
    QString title{}; // StatusTitle::title: empty or led by a space

    // Built from the status, the mode and the figures, with the texts in the
    // current language.
    [[nodiscard]] static StatusItemAppearance make(const ShellConnectionStatus &status, MenuBarDisplayMode mode,
                                                   const TrayFigures &figures);

    // The icon's name in the icon theme ("moxel-connected-symbolic", ...),
    // which is also the name of its SVG in the resources.
    [[nodiscard]] static QString iconName(Icon icon);
    [[nodiscard]] QString iconName() const { return iconName(icon); }

    friend bool operator==(const StatusItemAppearance &, const StatusItemAppearance &) = default;
};
