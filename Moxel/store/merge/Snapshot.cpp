// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/Snapshot.h"

namespace {

// States lists from this size on are large enough to return their memory.
constexpr qsizetype kLargeSnapshot = 2000;

} // namespace

Snapshot Snapshot::prepare(HAStateList states, std::optional<HAEntityMapper::Areas> areas, StateMapping::Inputs inputs,
                           QHash<QString, bool> favorites, std::optional<Base> base)
{
    Snapshot snapshot;
    if (areas) {
        inputs.areas = *areas;
        snapshot.areas = std::move(areas);
    }
    snapshot.isLarge = states.size() >= kLargeSnapshot;
    HAEntityMapper::MappedStates mapped = StateMapping::map(states, inputs);
    states = {};

    applyFavorites(mapped.devices, favorites);
    snapshot.devices = std::move(mapped.devices);
    snapshot.scenes = std::move(mapped.scenes);
    snapshot.favorites = std::move(favorites);
    if (base)
        snapshot.compareWith(std::move(*base));
    return snapshot;
}

void Snapshot::compareWith(Base base)
{
    {
        const ReportedStates confirmed(base.devices, base.confirmed);
        superseded = keepNewerConfirmed(
            devices, [&confirmed](const QString &id) { return confirmed.find(id); }, favorites);
    }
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

Snapshot::Superseded Snapshot::keepNewerConfirmed(QList<HADeviceItem> &devices, const ReportedLookup &confirmed,
                                                  const QHash<QString, bool> &favorites)
{
    Superseded replaced;
    for (qsizetype row = 0; row < devices.size(); ++row) {
        HADeviceItem &device = devices[row];
        const HADeviceItem *newer = confirmed(device.id);
        if (!newer || !newer->updatedAt || !device.updatedAt || *newer->updatedAt <= *device.updatedAt)
            continue;
        replaced.devices.append({row, std::exchange(device, *newer)});
        if (const auto favorite = favorites.constFind(device.id); favorite != favorites.cend())
            device.isFavorite = favorite.value();
    }
    return replaced;
}

void Snapshot::restoreSuperseded()
{
    for (const auto &[row, device] : std::as_const(superseded.devices))
        devices[row] = device;
    superseded = {};
}
