// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HASceneItem.h"

#include <QList>
#include <QString>

#include <optional>

// Which scene shows as active: the one activated last, by the server's
// times. Of equal times the first in the list wins; a scene never activated
// is never active. A scene whose run the server has accepted but not yet
// reported (`accepted`) shows as active meanwhile. At most one scene is
// active, whatever the mapper marked.
namespace SceneActivity {

struct Result {
    QList<HASceneItem> scenes; // in the given order, isActive set on at most one
    std::optional<QString> activeSceneId;
};

[[nodiscard]] Result apply(QList<HASceneItem> scenes, const std::optional<QString> &accepted = std::nullopt);

} // namespace SceneActivity
