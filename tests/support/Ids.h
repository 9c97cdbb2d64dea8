// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

// The id of the scene lit as just activated, if one is.
template <typename List> [[nodiscard]] std::optional<QString> activeSceneIdOf(const List &scenes)
{
    for (const auto &scene : scenes) {
        if (scene.isActive)
            return scene.id;
    }
    return std::nullopt;
}
