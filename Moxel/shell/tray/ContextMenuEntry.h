// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

// One line of the tray item's context menu. The menu is rebuilt from the
// store's state every time it opens, and both tray back ends show the same
// list.
struct ContextMenuEntry {
    enum class Action { None, TurnOffAllLights, SyncNow, OpenSettings, OpenInBrowser, Quit };

    bool isSeparator = false;
    Action action = Action::None;
    QString label{};
    bool enabled = false;
    // The key pressed with Ctrl, or empty: "," for Settings, "q" for Quit.
    QString shortcutKey{};

    // Top to bottom: the version (never enabled), a separator, "Turn off all
    // lights" (enabled only while a light is on), "Sync now", "Settings…",
    // "Open in browser", a separator and "Quit Moxel", in the current
    // language.
    [[nodiscard]] static QList<ContextMenuEntry> menu(qint64 activeLightsCount);

    friend bool operator==(const ContextMenuEntry &, const ContextMenuEntry &) = default;
};
