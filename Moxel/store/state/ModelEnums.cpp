// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/state/ModelEnums.h"

#include "model/AppLanguage.h"
#include "model/HAAvailability.h"
#include "model/HADomain.h"
#include "model/MenuBarDisplayMode.h"

#include <utility>

namespace {

// Each pair is one case of the model and its mirror; the mirror must list
// every case of the model (allCases) under the same number.
template <typename Model, typename Mirror, std::size_t N, std::size_t M>
constexpr bool mirrors(const std::pair<Model, Mirror> (&pairs)[N], const std::array<Model, M> &allCases)
{
    if (N != M)
        return false;
    for (const auto &[model, mirror] : pairs) {
        if (int(model) != int(mirror))
            return false;
    }
    for (std::size_t i = 0; i < M; ++i) {
        if (pairs[i].first != allCases[i])
            return false;
    }
    return true;
}

using D = HADomain;
using MD = ModelEnums::Domain;
constexpr std::pair<D, MD> kDomains[] = {
    {D::Light, MD::Light},
    {D::Scene, MD::Scene},
    {D::Script, MD::Script},
    {D::Climate, MD::Climate},
    {D::Switch, MD::Switch},
    {D::Cover, MD::Cover},
    {D::Fan, MD::Fan},
    {D::Lock, MD::Lock},
    {D::MediaPlayer, MD::MediaPlayer},
    {D::Sensor, MD::Sensor},
    {D::BinarySensor, MD::BinarySensor},
    {D::Other, MD::Other},
};
static_assert(mirrors(kDomains, HADomains::allCases));

using A = HAAvailability;
using MA = ModelEnums::Availability;
constexpr std::pair<A, MA> kAvailabilities[] = {
    {A::Available, MA::Available}, {A::Unavailable, MA::Unavailable}, {A::Unknown, MA::Unknown}};
static_assert(mirrors(kAvailabilities, HAAvailabilities::allCases));

using M = MenuBarDisplayMode;
using MM = ModelEnums::DisplayMode;
constexpr std::pair<M, MM> kDisplayModes[] = {
    {M::ActiveLights, MM::ActiveLights},
    {M::TotalPower, MM::TotalPower},
    {M::PrimaryTemperature, MM::PrimaryTemperature},
    {M::LightsAndPower, MM::LightsAndPower},
    {M::IconOnly, MM::IconOnly},
};
static_assert(mirrors(kDisplayModes, MenuBarDisplayModes::allCases));

using L = AppLanguage;
using ML = ModelEnums::Language;
constexpr std::pair<L, ML> kLanguages[] = {{L::System, ML::System}, {L::Pt, ML::Pt}, {L::En, ML::En}};
static_assert(mirrors(kLanguages, AppLanguages::allCases));

} // namespace
