// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/StateMapping.h"

#include "reading/StateListMapper.h"

namespace StateMapping {

HAEntityMapper::MappedStates map(const HAStateList &states, const Inputs &inputs)
{
    return StateListMapper::map(states, inputs.areas, inputs.lists, inputs.now, inputs.temperatureUnit);
}

HAEntityMapper::Areas parseAreas(const QJsonArray &areas)
{
    return HAEntityMapper::parseAreasResponse(areas);
}

} // namespace StateMapping
