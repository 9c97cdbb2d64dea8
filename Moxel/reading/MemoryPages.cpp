// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reading/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace MemoryPages {

Range inside(void *begin, std::size_t size)
{
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (uintptr_t(begin) + page - 1) & ~(page - 1);
    const uintptr_t last = (uintptr_t(begin) + size) & ~(page - 1);
    if (last <= first)
        return {};
    return {reinterpret_cast<char *>(first), last - first};
}

void populateForWriting(void *begin, std::size_t size)
{
#if defined(MADV_POPULATE_WRITE)
    if (const Range pages = inside(begin, size); pages.size > 0)
        madvise(pages.begin, pages.size, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)size;
#endif
}

} // namespace MemoryPages
