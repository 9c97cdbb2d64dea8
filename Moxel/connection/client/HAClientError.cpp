// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HAClientError.h"

#include "model/L10n.h"

using namespace Qt::Literals::StringLiterals;

QString HAClientError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Api:
        return m_api->errorDescription();
    case Kind::JsonReader:
        return L10n::t(u"Resposta inválida do servidor (não é JSON)."_s, u"Invalid server response (not JSON)."_s);
    case Kind::JsonWriter:
        return L10n::t(u"Não foi possível montar a solicitação: ela contém um valor que JSON não representa."_s,
                       u"The request couldn't be built: it holds a value JSON can't represent."_s);
    }
    return {};
}
