#include "HAAPIError.h"

#include "L10n.h"

QString HAAPIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::http:
        return L10n::t(QStringLiteral("O servidor recusou a solicitação"),
                       QStringLiteral("The server rejected the request")) +
               QStringLiteral(" (HTTP %1).").arg(m_status);
    case Kind::invalidURL:
        return L10n::t(QStringLiteral("URL inválida. Use http:// ou https:// sem credenciais na URL."),
                       QStringLiteral("Invalid URL. Use http:// or https:// without credentials in the URL."));
    case Kind::unauthorized:
        return L10n::t(QStringLiteral("Token inválido ou expirado."), QStringLiteral("Invalid or expired token."));
    case Kind::forbidden:
        return L10n::t(QStringLiteral("Sua conta não tem permissão para esta ação."),
                       QStringLiteral("Your account doesn't have permission for this action."));
    case Kind::invalidResponse:
        return L10n::t(QStringLiteral("Resposta inválida do servidor."), QStringLiteral("Invalid server response."));
    case Kind::connection:
        return L10n::t(QStringLiteral("Sem conexão com o servidor."),
                       QStringLiteral("Couldn't connect to the server."));
    case Kind::uncertain:
        return L10n::t(QStringLiteral("Sem confirmação. Verifique o dispositivo antes de tentar novamente."),
                       QStringLiteral("No confirmation. Check the device before retrying."));
    case Kind::cancelled:
        return L10n::t(QStringLiteral("Solicitação cancelada."), QStringLiteral("Request cancelled."));
    }
    return {};
}
