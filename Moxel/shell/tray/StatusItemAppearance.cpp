// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/StatusItemAppearance.h"

#include "model/L10n.h"
#include "shell/tray/StatusTitle.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = ShellConnectionStatus::Kind;
using Icon = StatusItemAppearance::Icon;

// Condenses a connection status, a display mode and the live figures into one value for the tray
// to draw. make() runs the status kind through two parallel switches, one for the icon and one for
// the tooltip, and leaves the title to StatusTitle. Nothing is kept between calls, so a change of
// language or figures shows only in a newly made value.
Icon iconFor(Kind kind)
{
    switch (kind) {
    case Kind::Connected:
    case Kind::DemoMode:
        return Icon::Connected;
    case Kind::Reconnecting:
        return Icon::Reconnecting;
    case Kind::Connecting:
        return Icon::Connecting;
    case Kind::Unauthorized:
    case Kind::Forbidden:
        return Icon::Unauthorized;
    }
    // A kind that no case lists gets the connecting look.
    return Icon::Connecting;
}

// A rejected token and a missing permission read alike in the tray: either
// way the user has to look at the token in Settings.
QString toolTipFor(const ShellConnectionStatus &status)
{
    switch (status.kind) {
    case Kind::Connected:
        // The host is appended after translation, so it stays out of the translated text: host
        // "home" gives "Moxel — Connected to home".
        return L10n::t(u"Moxel — Conectado a "_s, u"Moxel — Connected to "_s) + status.host;
    case Kind::Reconnecting:
        return L10n::t(u"Moxel — Sem conexão • Reconectando…"_s, u"Moxel — Offline • Reconnecting…"_s);
    case Kind::DemoMode:
        return L10n::t(u"Moxel — Modo Demo ("_s, u"Moxel — Demo mode ("_s) + status.host + u")"_s;
    case Kind::Connecting:
        return L10n::t(u"Moxel — Conectando ao Home Assistant…"_s, u"Moxel — Connecting to Home Assistant…"_s);
    case Kind::Unauthorized:
    case Kind::Forbidden:
        return L10n::t(u"Moxel — Token inválido ou expirado"_s, u"Moxel — Invalid or expired token"_s);
    }
    return {};
}

} // namespace

StatusItemAppearance StatusItemAppearance::make(const ShellConnectionStatus &status, MenuBarDisplayMode mode,
                                                const TrayFigures &figures)
{
    return {.icon = iconFor(status.kind), .toolTip = toolTipFor(status), .title = StatusTitle::title(mode, figures)};
}

QString StatusItemAppearance::iconName(Icon icon)
{
    // These names are also file names: TrayIconRenderer builds resource paths from them and looks
    // for the connected one on disk, so a rename must reach those places too.
    switch (icon) {
    case Icon::Connected:
        return u"moxel-connected-symbolic"_s;
    case Icon::Reconnecting:
        return u"moxel-reconnecting-symbolic"_s;
    case Icon::Connecting:
        return u"moxel-connecting-symbolic"_s;
    case Icon::Unauthorized:
        return u"moxel-unauthorized-symbolic"_s;
    }
    return {};
}
