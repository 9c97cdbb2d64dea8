// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The figures the tray title, the footer and the room tabs show, computed
// in one pass over the devices. The store keeps one set per version of its
// device list and sensor settings, so reading a figure costs nothing, and
// publishes it as one value (`store.figures`); in QML an undefined reading
// is absent.
struct StatusFigures {
    Q_GADGET
    Q_PROPERTY(int activeLightsCount MEMBER activeLightsCount CONSTANT)
    Q_PROPERTY(int activeDevicesCount MEMBER activeDevicesCount CONSTANT)
    Q_PROPERTY(QVariant powerReadingWatts READ powerReadingWattsValue CONSTANT)
    Q_PROPERTY(double totalPowerWatts READ totalPowerWatts CONSTANT)
    Q_PROPERTY(QVariant primaryTemperatureCelsius READ primaryTemperatureCelsiusValue CONSTANT)

public:
    // Lights that are on and available; a light group (a light with another
    // listed light among its members) is never counted itself.
    int activeLightsCount = 0;
    // Lights, climate devices, switches, fans and media players that are on
    // and available.
    int activeDevicesCount = 0;
    // The chosen power sensor's reading in watts (see chosenSensor()).
    std::optional<double> powerReadingWatts;
    // The chosen temperature sensor's reading in degrees Celsius.
    std::optional<double> primaryTemperatureCelsius;
    // Ids of rooms that hold an active device; favourites counted apart.
    QSet<QString> roomsWithActiveDevice;
    bool favoritesHaveActiveDevice = false;

    // Finds a listed device by id; null when there is none.
    using DeviceLookup = std::function<const HADeviceItem *(const QString &id)>;

    // With `find` (the store's index), a light's members are looked up one
    // by one; without, an index of every light is built first, which costs
    // more than the rest of the pass on a large home.
    [[nodiscard]] static StatusFigures compute(const QList<HADeviceItem> &devices, const QString &powerSensorId,
                                               const QString &temperatureSensorId, const DeviceLookup &find = {});

    [[nodiscard]] double totalPowerWatts() const { return powerReadingWatts.value_or(0.0); }
    // The readings as QML reads them: absent when undefined.
    [[nodiscard]] QVariant powerReadingWattsValue() const;
    [[nodiscard]] QVariant primaryTemperatureCelsiusValue() const;
    [[nodiscard]] bool hasActiveDevice(const HARoom &room) const;

    // The sensor in use among the devices of this device class: the one
    // named by `chosenId`, or, when none is chosen, the only one of the
    // class; nothing when the choice names no device of the class or when
    // there are none or several to choose from.
    [[nodiscard]] static const HADeviceItem *chosenSensor(const QList<HADeviceItem> &devices,
                                                          const QString &deviceClass, const QString &chosenId);
    [[nodiscard]] static bool isActive(const HADeviceItem &device);
};

Q_DECLARE_METATYPE(StatusFigures)
