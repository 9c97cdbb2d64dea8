// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/state/HAConnectionStatus.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

QString HAConnectionStatus::labelText() const
{
    switch (m_kind) {
    case Kind::Connected:
        return m_host + L10n::t(u" • Conectado"_s, u" • Connected"_s);
    case Kind::Reconnecting:
        return L10n::t(u"Sem conexão • reconectando…"_s, u"Offline • reconnecting…"_s);
    case Kind::DemoMode:
        return m_host + L10n::t(u" • Modo demo"_s, u" • Demo mode"_s);
    case Kind::Connecting:
        return L10n::t(u"Conectando ao Home Assistant…"_s, u"Connecting to Home Assistant…"_s);
    case Kind::Unauthorized:
        return L10n::t(u"Token inválido ou expirado"_s, u"Invalid or expired token"_s);
    case Kind::Forbidden:
        return L10n::t(u"Conta sem permissão"_s, u"Account lacks permission"_s);
    }
    return {};
}
