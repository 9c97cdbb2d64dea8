// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reading/StateListMapper.h"

#include "model/mapping/StateChunks.h"
#include "reading/HomeWorker.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

using HAMapping::StateChunk;

namespace {

// Below a few thousand states, handing work to other threads costs more than
// it saves.
constexpr qsizetype kChunkSize = 512;
constexpr qsizetype kParallelFrom = 2048;

std::vector<StateChunk> mapInChunks(qsizetype count, const std::function<void(StateChunk &)> &mapChunk)
{
    std::vector<StateChunk> chunks;
    const qsizetype chunkSize = count < kParallelFrom ? count : kChunkSize;
    for (qsizetype begin = 0; begin < count; begin += chunkSize)
        chunks.push_back({.begin = begin, .end = std::min(count, begin + chunkSize)});
    if (chunks.size() > 1)
        QtConcurrent::blockingMap(HomeWorker::mappingPool(), chunks, mapChunk);
    else if (!chunks.empty())
        mapChunk(chunks.front());
    return chunks;
}

} // namespace

namespace StateListMapper {

HAEntityMapper::MappedStates map(const HAStateList &states, const HAEntityMapper::Areas &areas,
                                 const HAEntityMapper::UserLists &lists, HATimestamp now,
                                 const QString &temperatureUnit)
{
    return HAEntityMapper::mapStates(
        states.size(), [&states](qsizetype index) { return states.object(index); }, mapInChunks, areas, lists, now,
        temperatureUnit);
}

} // namespace StateListMapper
