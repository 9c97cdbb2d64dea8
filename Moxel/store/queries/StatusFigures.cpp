// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/queries/StatusFigures.h"

using namespace Qt::StringLiterals;

QVariant StatusFigures::powerReadingWattsValue() const
{
    return powerReadingWatts ? QVariant(*powerReadingWatts) : QVariant();
}

QVariant StatusFigures::primaryTemperatureCelsiusValue() const
{
    return primaryTemperatureCelsius ? QVariant(*primaryTemperatureCelsius) : QVariant();
}

bool StatusFigures::isActive(const HADeviceItem &device)
{
    return HADomains::countsAsActive(device.domain) && device.isOn && device.availability == HAAvailability::Available;
}

const HADeviceItem *StatusFigures::chosenSensor(const QList<HADeviceItem> &devices, const QString &deviceClass,
                                                const QString &chosenId)
{
    const HADeviceItem *only = nullptr;
    int candidates = 0;
    for (const HADeviceItem &device : devices) {
        if (device.deviceClass != deviceClass)
            continue;
        if (!chosenId.isEmpty()) {
            if (device.id == chosenId)
                return &device;
            continue;
        }
        only = &device;
        ++candidates;
    }
    return candidates == 1 ? only : nullptr;
}

StatusFigures StatusFigures::compute(const QList<HADeviceItem> &devices, const QString &powerSensorId,
                                     const QString &temperatureSensorId, const DeviceLookup &find)
{
    StatusFigures figures;

    QSet<QString> lightIds;
    if (!find) {
        for (const HADeviceItem &device : devices) {
            if (device.domain == HADomain::Light)
                lightIds.insert(device.id);
        }
    }
    const auto isListedLight = [&](const QString &id) {
        if (!find)
            return lightIds.contains(id);
        const HADeviceItem *member = find(id);
        return member && member->domain == HADomain::Light;
    };
    for (const HADeviceItem &device : devices) {
        if (!isActive(device))
            continue;
        ++figures.activeDevicesCount;
        figures.roomsWithActiveDevice.insert(device.room.id);
        figures.favoritesHaveActiveDevice = figures.favoritesHaveActiveDevice || device.isFavorite;
        if (device.domain != HADomain::Light)
            continue;
        if (std::none_of(device.memberEntityIds.cbegin(), device.memberEntityIds.cend(), isListedLight))
            ++figures.activeLightsCount;
    }

    if (const HADeviceItem *sensor = chosenSensor(devices, u"power"_s, powerSensorId))
        figures.powerReadingWatts = sensor->measuredWatts();
    if (const HADeviceItem *sensor = chosenSensor(devices, u"temperature"_s, temperatureSensorId))
        figures.primaryTemperatureCelsius = sensor->temperatureCelsius();
    return figures;
}

bool StatusFigures::hasActiveDevice(const HARoom &room) const
{
    if (room.isFavorites())
        return favoritesHaveActiveDevice;
    return roomsWithActiveDevice.contains(room.id);
}
