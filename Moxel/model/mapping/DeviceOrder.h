// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/LocalizedOrder.h"

#include <QString>

namespace HAMapping {

// An entity id of a backlight ("luz_de_fundo" or "backlight" in it).
[[nodiscard]] bool isBacklight(const QString &entityId);

// Whether a lists before b: everything else before backlights, controls before
// readings, dimmable before not, then by name in `order`.
[[nodiscard]] bool deviceOrdering(const HADeviceItem &a, const HADeviceItem &b, const LocalizedOrder &order);

// deviceOrdering with the name's collation key worked out once per device.
struct DeviceOrderKey {
    bool backlight;
    bool reading;
    bool dimmable;
    LocalizedOrder::Key name;

    [[nodiscard]] static DeviceOrderKey of(const HADeviceItem &device, const LocalizedOrder &order);

    bool operator<(const DeviceOrderKey &other) const
    {
        if (backlight != other.backlight)
            return !backlight;
        if (reading != other.reading)
            return !reading;
        if (dimmable != other.dimmable)
            return dimmable;
        return name < other.name;
    }
};

} // namespace HAMapping
