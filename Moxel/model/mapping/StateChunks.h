// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HAEntityMapper.h"

#include <QList>
#include <QString>

#include <vector>

namespace HAMapping {

// What one stretch of the states list maps to, in list order (see
// HAEntityMapper::InStretches). Every entity that passed the id, state and
// suffix checks leaves a slot, even when it gives nothing, so that the first
// state object of a repeated id wins exactly as in a single pass.
struct StateChunk {
    enum class Kind : quint8 { Nothing, Device, Scene };
    struct Slot {
        QString entityId;
        Kind kind;
    };

    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<Slot> slots{};
    QList<HADeviceItem> devices{};
    QList<HASceneItem> scenes{};

    void addNothing(const QString &entityId) { slots.push_back({entityId, Kind::Nothing}); }
    void addDevice(const QString &entityId, HADeviceItem device)
    {
        devices.append(std::move(device));
        slots.push_back({entityId, Kind::Device});
    }
    void addScene(const QString &entityId, HASceneItem scene)
    {
        scenes.append(std::move(scene));
        slots.push_back({entityId, Kind::Scene});
    }
};

// The devices and scenes of the stretches in list order, keeping only the
// first occurrence of each entity id: a repeated id would give two cards with
// one identity. The items are moved out of the stretches.
[[nodiscard]] HAEntityMapper::MappedStates firstOccurrences(std::vector<StateChunk> &chunks, qsizetype count);

} // namespace HAMapping
