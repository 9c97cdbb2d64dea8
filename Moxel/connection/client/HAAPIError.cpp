// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HAAPIError.h"

#include "model/L10n.h"

using namespace Qt::Literals::StringLiterals;

QString HAAPIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Http:
        return L10n::t(u"O servidor recusou a solicitação"_s, u"The server rejected the request"_s) +
               u" (HTTP %1)."_s.arg(m_status);
    case Kind::InvalidURL:
        return L10n::t(u"URL inválida. Use http:// ou https:// sem credenciais na URL."_s,
                       u"Invalid URL. Use http:// or https:// without credentials in the URL."_s);
    case Kind::Unauthorized:
        return L10n::t(u"Token inválido ou expirado."_s, u"Invalid or expired token."_s);
    case Kind::Forbidden:
        return L10n::t(u"Sua conta não tem permissão para esta ação."_s,
                       u"Your account doesn't have permission for this action."_s);
    case Kind::InvalidResponse:
        return L10n::t(u"Resposta inválida do servidor."_s, u"Invalid server response."_s);
    case Kind::Connection:
        return L10n::t(u"Sem conexão com o servidor."_s, u"Couldn't connect to the server."_s);
    case Kind::Uncertain:
        return L10n::t(u"Sem confirmação. Verifique o dispositivo antes de tentar novamente."_s,
                       u"No confirmation. Check the device before retrying."_s);
    case Kind::Cancelled:
        return L10n::t(u"Solicitação cancelada."_s, u"Request cancelled."_s);
    }
    return {};
}
