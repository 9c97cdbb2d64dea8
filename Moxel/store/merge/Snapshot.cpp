// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/Snapshot.h"

namespace {

// States lists from this size on are large enough to return their memory.
constexpr qsizetype kLargeSnapshot = 2000;

} // namespace

Snapshot Snapshot::prepare(QJsonArray states, std::optional<QJsonArray> areas, StateMapping::Inputs inputs,
                           QHash<QString, bool> favorites)
{
    Snapshot snapshot;
    if (areas) {
        snapshot.areas = StateMapping::parseAreas(*areas);
        inputs.areas = *snapshot.areas;
        areas.reset();
    }
    snapshot.isLarge = states.size() >= kLargeSnapshot;
    HAEntityMapper::MappedStates mapped = StateMapping::map(states, inputs);
    states = {};

    applyFavorites(mapped.devices, favorites);
    snapshot.reported.reserve(mapped.devices.size());
    for (const HADeviceItem &device : std::as_const(mapped.devices))
        snapshot.reported.insert(device.id, device);
    snapshot.devices = std::move(mapped.devices);
    snapshot.scenes = std::move(mapped.scenes);
    snapshot.favorites = std::move(favorites);
    return snapshot;
}

void Snapshot::applyFavorites(QList<HADeviceItem> &devices, const QHash<QString, bool> &favorites)
{
    if (favorites.isEmpty())
        return;
    for (HADeviceItem &device : devices) {
        if (const auto choice = favorites.constFind(device.id); choice != favorites.cend())
            device.isFavorite = choice.value();
    }
}
