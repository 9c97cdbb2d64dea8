// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HAEntityMapper.h"
#include "reading/HAStateList.h"

// The server's states list to devices and scenes, as
// HAEntityMapper::mapStates maps a list in hand. A long list is mapped in
// stretches on the home's mapping threads (HomeWorker::mappingPool()), the
// calling thread taking part (so this may be called from a pool thread too);
// a short one on the calling thread alone.
namespace StateListMapper {

[[nodiscard]] HAEntityMapper::MappedStates map(const HAStateList &states, const HAEntityMapper::Areas &areas,
                                               const HAEntityMapper::UserLists &lists, HATimestamp now,
                                               const QString &temperatureUnit);

} // namespace StateListMapper
