// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HADeviceItem.h"
#include "model/HAEntityMapper.h"
#include "model/HASceneItem.h"
#include "store/merge/StateMapping.h"

#include <QHash>
#include <QJsonArray>
#include <QList>

#include <optional>

// One full states list made ready on a worker thread: the areas parsed, the
// states mapped, the user's favourite choices applied, and the copy of every
// device as the server reported it (the rollback target) built, so that the
// main thread only checks the few devices a live update has moved past and
// swaps the lists in. The parsed JSON is gone once it has been mapped.
struct Snapshot {
    std::optional<HAEntityMapper::Areas> areas; // when the areas were received
    QList<HADeviceItem> devices;
    QList<HASceneItem> scenes;
    QHash<QString, HADeviceItem> reported; // by id; of a repeated id, the later device
    QHash<QString, bool> favorites; // the choices applied
    bool isLarge = false; // worth handing the freed heap back afterwards

    // Runs on a worker, on copies. Without areas the devices are mapped with
    // the rooms in `inputs`.
    [[nodiscard]] static Snapshot prepare(QJsonArray states, std::optional<QJsonArray> areas,
                                          StateMapping::Inputs inputs, QHash<QString, bool> favorites);

    // Sets the favourite flag of every device that has a choice.
    static void applyFavorites(QList<HADeviceItem> &devices, const QHash<QString, bool> &favorites);
};
