// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/StateChunks.h"

#include <QSet>

namespace HAMapping {

HAEntityMapper::MappedStates firstOccurrences(std::vector<StateChunk> &chunks, qsizetype count)
{
    HAEntityMapper::MappedStates result;
    // Room for the devices and scenes mapped, not for every state: the list
    // is the one the store keeps.
    qsizetype devices = 0;
    qsizetype scenes = 0;
    for (const StateChunk &chunk : chunks) {
        devices += chunk.devices.size();
        scenes += chunk.scenes.size();
    }
    result.devices.reserve(devices);
    result.scenes.reserve(scenes);
    QSet<QString> seenIds;
    seenIds.reserve(count);
    for (StateChunk &chunk : chunks) {
        qsizetype device = 0;
        qsizetype scene = 0;
        for (const StateChunk::Slot &slot : chunk.slots) {
            const qsizetype seenBefore = seenIds.size();
            seenIds.insert(slot.entityId);
            const bool first = seenIds.size() != seenBefore;
            if (slot.kind == StateChunk::Kind::Device) {
                if (first)
                    result.devices.append(std::move(chunk.devices[device]));
                ++device;
            } else if (slot.kind == StateChunk::Kind::Scene) {
                if (first)
                    result.scenes.append(std::move(chunk.scenes[scene]));
                ++scene;
            }
        }
    }
    return result;
}

} // namespace HAMapping
