// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HADomain.h"

#include "model/RawValueEnum.h"

namespace HADomains {

QString rawValue(HADomain domain)
{
    switch (domain) {
    case HADomain::Light:
        return QStringLiteral("light");
    case HADomain::Scene:
        return QStringLiteral("scene");
    case HADomain::Script:
        return QStringLiteral("script");
    case HADomain::Climate:
        return QStringLiteral("climate");
    case HADomain::Switch:
        return QStringLiteral("switch");
    case HADomain::Cover:
        return QStringLiteral("cover");
    case HADomain::Fan:
        return QStringLiteral("fan");
    case HADomain::Lock:
        return QStringLiteral("lock");
    case HADomain::MediaPlayer:
        return QStringLiteral("media_player");
    case HADomain::Sensor:
        return QStringLiteral("sensor");
    case HADomain::BinarySensor:
        return QStringLiteral("binary_sensor");
    case HADomain::Other:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

std::optional<HADomain> fromRawValue(QStringView raw)
{
    return caseForRawValue(allCases, rawValue, raw);
}

} // namespace HADomains
