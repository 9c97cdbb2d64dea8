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
    // A device's name and id in the form a search compares: case folded
    // once, so that each keystroke over thousands of devices is a plain
    // substring search. Holds the texts it was made from, which tells
    // whether it still fits the device.
    struct SearchKey {
        QString name;
        QString id;
        QString foldedName;
        QString foldedId;

        [[nodiscard]] static SearchKey of(const HADeviceItem &device);
        // Made from this device's very name and id (the same shared texts).
        [[nodiscard]] bool fits(const HADeviceItem &device) const;
    };

    DeviceFilter() = default;
    DeviceFilter(const QString &searchQuery, const QString &selectedRoomId);

    [[nodiscard]] bool accepts(const HADeviceItem &device) const;
    // The same answer, with the device's search key made beforehand.
    [[nodiscard]] bool accepts(const HADeviceItem &device, const SearchKey &key) const;
    [[nodiscard]] bool isSearch() const { return !m_query.isEmpty(); }
    // Every device this filter accepts, `previous` accepted too: both are
    // searches and this text holds the previous one (a key typed after it).
    [[nodiscard]] bool narrows(const DeviceFilter &previous) const;

    // Case folded code point by code point, as a comparison that ignores
    // case folds it.
    [[nodiscard]] static QString folded(const QString &text);

    friend bool operator==(const DeviceFilter &, const DeviceFilter &) = default;

private:
    QString m_query; // trimmed
    QString m_foldedQuery;
    QString m_roomId;
};
