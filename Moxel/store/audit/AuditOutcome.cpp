// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/audit/AuditOutcome.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace AuditOutcomes {

// Converts outcomes to and from their codes through one shared table, so both directions agree,
// and gives them separate labels that follow the current language.
QString rawValue(AuditOutcome outcome)
{
    return rawValueOf(rawValues, outcome);
}

std::optional<AuditOutcome> fromRawValue(QStringView raw)
{
    return caseForRawValue(rawValues, raw);
}

QString label(AuditOutcome outcome)
{
    // There is no default case, so compilers that warn about unhandled enumerators point here when
    // one is added.
    switch (outcome) {
    case AuditOutcome::Requested:
        return L10n::t(u"Solicitado"_s, u"Requested"_s);
    case AuditOutcome::Accepted:
        return L10n::t(u"Aceito pelo servidor"_s, u"Accepted by server"_s);
    case AuditOutcome::Confirmed:
        return L10n::t(u"Estado confirmado"_s, u"State confirmed"_s);
    case AuditOutcome::Unconfirmed:
        return L10n::t(u"Sem confirmação"_s, u"Unconfirmed"_s);
    case AuditOutcome::Demo:
        return L10n::t(u"Demonstração"_s, u"Demo"_s);
    }
    return {};
}

} // namespace AuditOutcomes
