#include "HAClientError.h"

#include "L10n.h"

QString HAClientError::errorDescription() const
{
    switch (m_kind) {
    case Kind::api:
        return m_api->errorDescription();
    case Kind::jsonReader:
        return L10n::t(QStringLiteral("Resposta inválida do servidor (não é JSON)."),
                       QStringLiteral("Invalid server response (not JSON)."));
    case Kind::jsonWriter:
        return L10n::t(
            QStringLiteral("Não foi possível montar a solicitação: ela contém um valor que JSON não representa."),
            QStringLiteral("The request couldn't be built: it holds a value JSON can't represent."));
    }
    return {};
}
