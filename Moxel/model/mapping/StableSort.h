// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

namespace HAMapping {

// Sorts stably by a key worked out once per item. The items themselves are
// moved only once each, in place: a device record is large, and a second
// list of thousands of them costs more than the sort.
template <typename T, typename KeyOf> void sortStablyBy(QList<T> &items, KeyOf keyOf)
{
    using Key = decltype(keyOf(items.front()));
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed.emplace_back(keyOf(std::as_const(items)[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    // Position i receives the item that was at keyed[i].second; follow each
    // cycle of that permutation with one item held aside.
    std::vector<bool> placed(keyed.size(), false);
    for (std::size_t start = 0; start < keyed.size(); ++start) {
        if (placed[start] || std::size_t(keyed[start].second) == start)
            continue;
        T held = std::move(items[qsizetype(start)]);
        std::size_t to = start;
        for (;;) {
            placed[to] = true;
            const auto from = std::size_t(keyed[to].second);
            if (from == start) {
                items[qsizetype(to)] = std::move(held);
                break;
            }
            items[qsizetype(to)] = std::move(items[qsizetype(from)]);
            to = from;
        }
    }
}

} // namespace HAMapping
