// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/ContextMenuEntry.h"

#include "model/AppInfo.h"
#include "model/L10n.h"

using namespace Qt::Literals::StringLiterals;

// Builds the tray menu afresh from the light count, the app version and the language in force at
// the call; fields left out keep their defaults, so the version line is disabled with no action.
// The list has eight lines whatever the state, and DBusMenuExporter derives item ids from
// positions, so Quit at index 7 is item 8.
QList<ContextMenuEntry> ContextMenuEntry::menu(qint64 activeLightsCount)
{
    using enum Action;
    const ContextMenuEntry separator{.isSeparator = true};
    return {
        {.label = u"Moxel v"_s + AppInfo::version()},
        separator,
        {.action = TurnOffAllLights,
         .label = L10n::t(u"Apagar todas as luzes"_s, u"Turn off all lights"_s),
         .enabled = activeLightsCount > 0},
        {.action = SyncNow, .label = L10n::t(u"Sincronizar Agora"_s, u"Sync now"_s), .enabled = true},
        {.action = OpenSettings,
         .label = L10n::t(u"Ajustes..."_s, u"Settings…"_s),
         .enabled = true,
         .shortcutKey = u","_s},
        {.action = OpenInBrowser, .label = L10n::t(u"Abrir no Navegador"_s, u"Open in browser"_s), .enabled = true},
        separator,
        {.action = Quit,
         .label = L10n::t(u"Encerrar Moxel"_s, u"Quit Moxel"_s),
         .enabled = true,
         .shortcutKey = u"q"_s},
    };
}
