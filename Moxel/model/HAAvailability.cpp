// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAAvailability.h"

#include "model/RawValueEnum.h"

namespace HAAvailabilities {

QString rawValue(HAAvailability availability)
{
    switch (availability) {
    case HAAvailability::Available:
        return QStringLiteral("available");
    case HAAvailability::Unavailable:
        return QStringLiteral("unavailable");
    case HAAvailability::Unknown:
        return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

std::optional<HAAvailability> fromRawValue(QStringView raw)
{
    return caseForRawValue(allCases, rawValue, raw);
}

} // namespace HAAvailabilities
