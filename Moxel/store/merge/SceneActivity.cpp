// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/SceneActivity.h"

namespace SceneActivity {

Result apply(QList<HASceneItem> scenes, const std::optional<QString> &accepted)
{
    const HASceneItem *latest = nullptr;
    for (const HASceneItem &scene : scenes) {
        if (accepted && scene.id == *accepted) {
            latest = &scene; // wherever it stands, and whatever its last time
            break;
        }
        if (scene.lastActivated && (!latest || *scene.lastActivated > *latest->lastActivated))
            latest = &scene;
    }

    Result result;
    if (latest)
        result.activeSceneId = latest->id;
    for (HASceneItem &scene : scenes)
        scene.isActive = result.activeSceneId && scene.id == *result.activeSceneId;
    result.scenes = std::move(scenes);
    return result;
}

} // namespace SceneActivity
