// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HAClientError.h"

#include "model/L10n.h"

QString HAClientError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Api:
        return m_api->errorDescription();
    case Kind::JsonReader:
        return L10n::t(QStringLiteral("Resposta inválida do servidor (não é JSON)."),
                       QStringLiteral("Invalid server response (not JSON)."));
    case Kind::JsonWriter:
        return L10n::t(
            QStringLiteral("Não foi possível montar a solicitação: ela contém um valor que JSON não representa."),
            QStringLiteral("The request couldn't be built: it holds a value JSON can't represent."));
    }
    return {};
}
