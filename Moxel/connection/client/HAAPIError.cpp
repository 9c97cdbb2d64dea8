// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HAAPIError.h"

#include "model/L10n.h"

QString HAAPIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Http:
        return L10n::t(QStringLiteral("O servidor recusou a solicitação"),
                       QStringLiteral("The server rejected the request")) +
               QStringLiteral(" (HTTP %1).").arg(m_status);
    case Kind::InvalidURL:
        return L10n::t(QStringLiteral("URL inválida. Use http:// ou https:// sem credenciais na URL."),
                       QStringLiteral("Invalid URL. Use http:// or https:// without credentials in the URL."));
    case Kind::Unauthorized:
        return L10n::t(QStringLiteral("Token inválido ou expirado."), QStringLiteral("Invalid or expired token."));
    case Kind::Forbidden:
        return L10n::t(QStringLiteral("Sua conta não tem permissão para esta ação."),
                       QStringLiteral("Your account doesn't have permission for this action."));
    case Kind::InvalidResponse:
        return L10n::t(QStringLiteral("Resposta inválida do servidor."), QStringLiteral("Invalid server response."));
    case Kind::Connection:
        return L10n::t(QStringLiteral("Sem conexão com o servidor."),
                       QStringLiteral("Couldn't connect to the server."));
    case Kind::Uncertain:
        return L10n::t(QStringLiteral("Sem confirmação. Verifique o dispositivo antes de tentar novamente."),
                       QStringLiteral("No confirmation. Check the device before retrying."));
    case Kind::Cancelled:
        return L10n::t(QStringLiteral("Solicitação cancelada."), QStringLiteral("Request cancelled."));
    }
    return {};
}
