// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonObject>

// A made-up Home Assistant installation of any size, shaped like real ones:
// areas, colour and white lights, light groups, switches, fans, climate
// devices, covers, locks, media players, sensors and binary sensors of many
// classes, scenes, scripts and domains the client does not show. The same
// size and seed always give the same bytes.
namespace SyntheticHome {

struct Installation {
    QByteArray statesJson; // the body of GET /api/states
    QByteArray areasJson; // the areas list: [{"id", "name", "entities": [...]}]
    int areaCount = 0;
};

[[nodiscard]] Installation generate(int entityCount, quint32 seed = 1);

// A later state of the same entity, as a state_changed event carries it:
// the state or a reading changes and "last_updated" moves `step` seconds on.
[[nodiscard]] QJsonObject nextState(const QJsonObject &state, int step);

} // namespace SyntheticHome
