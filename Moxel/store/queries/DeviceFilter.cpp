// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/queries/DeviceFilter.h"

DeviceFilter::DeviceFilter(const QString &searchQuery, const QString &selectedRoomId)
    : m_query(searchQuery.trimmed()), m_roomId(selectedRoomId)
{ }

bool DeviceFilter::accepts(const HADeviceItem &device) const
{
    if (!m_query.isEmpty())
        return device.name.contains(m_query, Qt::CaseInsensitive) || device.id.contains(m_query, Qt::CaseInsensitive);
    if (m_roomId == HARoom::favoritesId)
        return device.isFavorite;
    return device.room.id == m_roomId;
}
