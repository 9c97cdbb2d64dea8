// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HADomain.h"

namespace HADomains {

QString rawValue(HADomain domain)
{
    return rawValueOf(rawValues, domain);
}

std::optional<HADomain> fromRawValue(QStringView raw)
{
    return caseForRawValue(rawValues, raw);
}

} // namespace HADomains
