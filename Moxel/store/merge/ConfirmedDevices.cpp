// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/ConfirmedDevices.h"

const HADeviceItem *ConfirmedDevices::find(const QString &id) const
{
    const auto it = m_devices.constFind(id);
    return it == m_devices.cend() ? nullptr : &it.value();
}

void ConfirmedDevices::insert(const QString &id, const HADeviceItem &device)
{
    m_devices.insert(id, device);
    ++m_version;
}

void ConfirmedDevices::remove(const QString &id)
{
    if (m_devices.remove(id))
        ++m_version;
}

void ConfirmedDevices::clear()
{
    m_devices.clear();
    ++m_version;
}

void ConfirmedDevices::setFavorite(const QString &id, bool favorite)
{
    if (const auto it = m_devices.find(id); it != m_devices.end()) {
        it->isFavorite = favorite;
        ++m_version;
    }
}

ConfirmedDevices::Map ConfirmedDevices::replaceAll(Map devices)
{
    ++m_version;
    return std::exchange(m_devices, std::move(devices));
}
