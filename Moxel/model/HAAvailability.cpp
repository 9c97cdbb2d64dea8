// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAAvailability.h"

namespace HAAvailabilities {

QString rawValue(HAAvailability availability)
{
    return rawValueOf(rawValues, availability);
}

std::optional<HAAvailability> fromRawValue(QStringView raw)
{
    return caseForRawValue(rawValues, raw);
}

} // namespace HAAvailabilities
