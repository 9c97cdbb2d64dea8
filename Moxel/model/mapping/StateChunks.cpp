// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/mapping/StateChunks.h"

#include "model/HomeWorker.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace HAMapping {

namespace {

// Below a few thousand states, handing work to other threads costs more than
// it saves.
constexpr qsizetype kChunkSize = 512;
constexpr qsizetype kParallelFrom = 2048;

// Writes a zero into each page of storage that holds nothing yet, on the
// mapping threads and this one at once, before this thread alone fills it.
// The first write to a page the system had back (lent or taken) costs 5-15
// µs on a virtual machine, and the list of 10,000 devices spans a thousand
// pages.
void prepareForWriting(void *storage, std::size_t size)
{
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kWorthIt = 64 * kPage;
    if (size < kWorthIt)
        return;
    auto *begin = static_cast<char *>(storage);
    const std::size_t pages = size / kPage;
    const auto parts = std::size_t(HomeWorker::mappingPool()->maxThreadCount() + 1);
    std::vector<std::pair<std::size_t, std::size_t>> ranges; // first page, end page
    for (std::size_t part = 0; part < parts; ++part)
        ranges.emplace_back(pages * part / parts, pages * (part + 1) / parts);
    QtConcurrent::blockingMap(HomeWorker::mappingPool(), ranges,
                              [begin](const std::pair<std::size_t, std::size_t> &range) {
                                  for (std::size_t page = range.first; page < range.second; ++page)
                                      *static_cast<volatile char *>(begin + page * kPage) = 0;
                              });
}

} // namespace

std::vector<StateChunk> mapInChunks(qsizetype count, const std::function<void(StateChunk &)> &mapChunk)
{
    std::vector<StateChunk> chunks;
    const qsizetype chunkSize = count < kParallelFrom ? count : kChunkSize;
    for (qsizetype begin = 0; begin < count; begin += chunkSize)
        chunks.push_back({.begin = begin, .end = std::min(count, begin + chunkSize)});
    const auto mapOne = [&mapChunk](StateChunk &chunk) {
        chunk.slots.reserve(std::size_t(chunk.end - chunk.begin));
        chunk.devices.reserve(chunk.end - chunk.begin);
        mapChunk(chunk);
    };
    if (chunks.size() > 1)
        QtConcurrent::blockingMap(HomeWorker::mappingPool(), chunks, mapOne);
    else if (!chunks.empty())
        mapOne(chunks.front());
    return chunks;
}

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
    prepareForWriting(result.devices.data(), std::size_t(devices) * sizeof(HADeviceItem));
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
