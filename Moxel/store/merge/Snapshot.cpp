// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/Snapshot.h"

namespace {

// States lists from this size on are large enough to return their memory.
constexpr qsizetype kLargeSnapshot = 2000;

} // namespace

Snapshot Snapshot::prepare(QJsonArray states, std::optional<QJsonArray> areas, StateMapping::Inputs inputs,
                           QHash<QString, bool> favorites, std::optional<Base> base)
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
    if (base)
        snapshot.compareWith(std::move(*base));
    return snapshot;
}

void Snapshot::compareWith(Base base)
{
    superseded = keepNewerConfirmed(devices, reported, base.confirmed, favorites);
    confirmedVersion = base.confirmedVersion;
    base.confirmed = {};
    changes = DeviceListModel::compare(base.devices, base.devicesVersion, devices);
    compared = true;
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

Snapshot::Superseded Snapshot::keepNewerConfirmed(QList<HADeviceItem> &devices, QHash<QString, HADeviceItem> &reported,
                                                  const QHash<QString, HADeviceItem> &confirmed,
                                                  const QHash<QString, bool> &favorites)
{
    Superseded replaced;
    if (confirmed.isEmpty())
        return replaced;
    for (qsizetype row = 0; row < devices.size(); ++row) {
        HADeviceItem &device = devices[row];
        const auto newer = confirmed.constFind(device.id);
        if (newer == confirmed.cend() || !newer->updatedAt || !device.updatedAt ||
            *newer->updatedAt <= *device.updatedAt)
            continue;
        replaced.devices.append({row, std::exchange(device, newer.value())});
        if (const auto favorite = favorites.constFind(device.id); favorite != favorites.cend())
            device.isFavorite = favorite.value();
        if (!replaced.reported.contains(device.id))
            replaced.reported.insert(device.id, reported.value(device.id));
        reported.insert(device.id, device);
    }
    return replaced;
}

void Snapshot::restoreSuperseded()
{
    for (const auto &[row, device] : std::as_const(superseded.devices))
        devices[row] = device;
    for (auto it = superseded.reported.cbegin(); it != superseded.reported.cend(); ++it)
        reported.insert(it.key(), it.value());
    superseded = {};
}
