// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"

#include <QString>

// Which devices the popover's grid shows. With a search text (white space at
// both ends ignored): every device, in any room, whose name or entity id
// contains it, ignoring case. Without one: the favourites when the
// favourites room is selected, else the devices of the selected room.
class DeviceFilter
{
public:
    DeviceFilter() = default;
    DeviceFilter(const QString &searchQuery, const QString &selectedRoomId);

    [[nodiscard]] bool accepts(const HADeviceItem &device) const;
    [[nodiscard]] bool isSearch() const { return !m_query.isEmpty(); }

    friend bool operator==(const DeviceFilter &, const DeviceFilter &) = default;

private:
    QString m_query; // trimmed
    QString m_roomId;
};
