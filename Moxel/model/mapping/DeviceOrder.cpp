// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/DeviceOrder.h"

#include <string_view>

namespace HAMapping {

bool isBacklight(const QString &entityId)
{
    const std::u16string_view id(reinterpret_cast<const char16_t *>(entityId.utf16()), std::size_t(entityId.size()));
    return id.find(u"luz_de_fundo") != id.npos || id.find(u"backlight") != id.npos;
}

bool deviceOrdering(const HADeviceItem &a, const HADeviceItem &b, const LocalizedOrder &order)
{
    if (isBacklight(a.id) != isBacklight(b.id))
        return !isBacklight(a.id);
    if (a.isReadOnly() != b.isReadOnly())
        return !a.isReadOnly();
    if (a.supportsBrightness != b.supportsBrightness)
        return a.supportsBrightness;
    return order.lessThan(a.name, b.name);
}

DeviceOrderKey DeviceOrderKey::of(const HADeviceItem &device, const LocalizedOrder &order)
{
    return {isBacklight(device.id), device.isReadOnly(), device.supportsBrightness, order.key(device.name)};
}

} // namespace HAMapping
