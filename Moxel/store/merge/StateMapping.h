// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HAEntityMapper.h"
#include "reading/HAStateList.h"

#include <QJsonArray>

// The store's one way into the entity mapper. Pure: it may run on a worker
// thread, given copies of the inputs.
namespace StateMapping {

struct Inputs {
    HAEntityMapper::Areas areas; // the room tabs and every entity's room
    HAEntityMapper::UserLists lists; // from config.json
    QString temperatureUnit;
    HATimestamp now;
};

// The server's states list to devices and scenes.
[[nodiscard]] HAEntityMapper::MappedStates map(const HAStateList &states, const Inputs &inputs);

// The areas list to the room tabs and the entity-to-room map.
[[nodiscard]] HAEntityMapper::Areas parseAreas(const QJsonArray &areas);

} // namespace StateMapping
