// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

// The ids of a list of rooms, devices or scenes, in list order: what most
// order checks compare.
template <typename List> [[nodiscard]] QStringList idsOf(const List &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const auto &item : items)
        ids << item.id;
    return ids;
}
