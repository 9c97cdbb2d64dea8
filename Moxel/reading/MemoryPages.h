// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

// Whole pages of memory, for the advice the system takes (madvise) only for
// whole pages.
namespace MemoryPages {

struct Range {
    char *begin = nullptr;
    std::size_t size = 0;
};

// The whole pages inside [begin, begin + size); empty when it holds none.
[[nodiscard]] Range inside(void *begin, std::size_t size);

// Asks the system to map the whole pages inside [begin, begin + size) ready
// for writing, in one call rather than one page fault per page as writing
// reaches each; the content is left as it is. Only a hint: without the call
// (before Linux 5.14) nothing happens.
void populateForWriting(void *begin, std::size_t size);

} // namespace MemoryPages
