// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/RawValueEnum.h"

#include <QString>

#include <optional>

// The Home Assistant entity domains the model distinguishes. The raw value is
// Home Assistant's own domain text and is used unchanged in service calls.
enum class HADomain {
    Light,
    Scene,
    Script,
    Climate,
    Switch,
    Cover,
    Fan,
    Lock,
    MediaPlayer,
    Sensor,
    BinarySensor,
    Other
};

namespace HADomains {

// Home Assistant's own domain texts, "other" for every domain the model does
// not distinguish.
inline constexpr RawValueTable<HADomain, 12> rawValues{{
    {HADomain::Light, u"light"},
    {HADomain::Scene, u"scene"},
    {HADomain::Script, u"script"},
    {HADomain::Climate, u"climate"},
    {HADomain::Switch, u"switch"},
    {HADomain::Cover, u"cover"},
    {HADomain::Fan, u"fan"},
    {HADomain::Lock, u"lock"},
    {HADomain::MediaPlayer, u"media_player"},
    {HADomain::Sensor, u"sensor"},
    {HADomain::BinarySensor, u"binary_sensor"},
    {HADomain::Other, u"other"},
}};
static_assert(isIndexedByCase(rawValues));
inline constexpr auto allCases = casesOf(rawValues);

[[nodiscard]] QString rawValue(HADomain domain);
// Accepts exactly the raw values (case-sensitive).
[[nodiscard]] std::optional<HADomain> fromRawValue(QStringView raw);

// Entities that can only be read (sensors and binary sensors); never toggled.
[[nodiscard]] constexpr bool isReadOnly(HADomain domain)
{
    return domain == HADomain::Sensor || domain == HADomain::BinarySensor;
}

// Domains whose "on" entities count in the active-device figures.
[[nodiscard]] constexpr bool countsAsActive(HADomain domain)
{
    switch (domain) {
    case HADomain::Light:
    case HADomain::Climate:
    case HADomain::Switch:
    case HADomain::Fan:
    case HADomain::MediaPlayer:
        return true;
    default:
        return false;
    }
}

} // namespace HADomains
