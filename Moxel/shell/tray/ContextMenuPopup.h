// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/tray/ContextMenuEntry.h"

#include <functional>

class QMenu;

// Fills a widget menu with the context menu's entries, for the system-tray
// fallback and for StatusNotifierItem hosts that ask the item to show its
// own menu.
namespace ContextMenuPopup {

// Replaces the content of `menu` and gives it the theme's colours; a click
// on an entry calls `trigger` with its action.
void fill(QMenu *menu, const QList<ContextMenuEntry> &entries,
          const std::function<void(ContextMenuEntry::Action)> &trigger);

} // namespace ContextMenuPopup
