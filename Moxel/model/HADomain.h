// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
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

inline constexpr std::array<HADomain, 12> allCases{HADomain::Light,   HADomain::Scene,        HADomain::Script,
                                                   HADomain::Climate, HADomain::Switch,       HADomain::Cover,
                                                   HADomain::Fan,     HADomain::Lock,         HADomain::MediaPlayer,
                                                   HADomain::Sensor,  HADomain::BinarySensor, HADomain::Other};

// "light", "scene", ..., "media_player", "binary_sensor", "other".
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
