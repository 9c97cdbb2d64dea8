// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HomeWorker.h"

#include "model/GlibcMalloc.h"
#include "model/MemoryPages.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#if defined(MOXEL_GLIBC_MALLOC)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

struct OneThread : QThreadPool {
    OneThread()
    {
        setMaxThreadCount(1);
        setExpiryTimeout(-1); // never ends while the process runs
    }
};

Q_GLOBAL_STATIC(OneThread, g_worker)

// The program's threads share two malloc arenas (see HeapArenas), and
// reading and mapping states allocates and frees at a high rate: more threads
// than this only wait on the arenas' locks (at 10,000 states, eight threads
// took twice as long as three and five times the CPU).
constexpr int kMappingThreads = 2;

struct MappingThreads : QThreadPool {
    MappingThreads()
    {
        setMaxThreadCount(kMappingThreads);
        setExpiryTimeout(-1); // kept, with their arenas, for the next snapshot
    }
};

Q_GLOBAL_STATIC(MappingThreads, g_mapping)

} // namespace

QThreadPool *HomeWorker::pool()
{
    return g_worker();
}

QThreadPool *HomeWorker::mappingPool()
{
    return g_mapping();
}

#if defined(MOXEL_GLIBC_MALLOC)
namespace {

// Blocks below glibc's least threshold for mapping an allocation of its own
// (128 KB), so that each comes from the arena; smaller ones after the
// largest, for the pieces of free memory between allocations.
constexpr size_t kLendBlocks[] = {64 * 1024, 16 * 1024, 8 * 1024};
constexpr size_t kMostBlocks = 4096;
// Blocks in a row with nothing mapped in: the arena's room to grow reached.
constexpr int kEnoughUntouched = 4;

// Whether any whole page inside the block is mapped in (of its first 64):
// memory used and freed. Pages never written (the arena's room to grow), or
// handed back before, have nothing to lend.
bool holdsMappedPages(void *block, size_t size)
{
    const MemoryPages::Range whole = MemoryPages::inside(block, size);
    if (whole.size == 0)
        return false;
    std::array<unsigned char, 64> resident{};
    const size_t pages = std::min(resident.size(), whole.size / size_t(sysconf(_SC_PAGESIZE)));
    if (mincore(whole.begin, pages * size_t(sysconf(_SC_PAGESIZE)), resident.data()) != 0)
        return true; // not known: lending does no harm
    return std::any_of(resident.begin(), resident.begin() + qsizetype(pages), [](unsigned char r) { return r & 1; });
}

// Marks the whole pages inside a block as free for the system to take back
// whenever it needs memory. Until it does they stay mapped but no longer
// count as the process's own (dirty) memory, and writing one again costs
// less than mapping in a fresh page (a third, on a virtual machine). False
// where the system has no such advice.
bool lendToSystem(void *block, size_t size)
{
    const MemoryPages::Range whole = MemoryPages::inside(block, size);
    return whole.size == 0 || madvise(whole.begin, whole.size, MADV_FREE) == 0;
}

using Blocks = std::vector<void *>;

// What one thread took from its arena: the blocks lent, those with nothing
// to lend, and the highest block of all, kept as a fence between the others
// and the arena's free top until the next hand-back. Freed, the lent blocks
// would otherwise join the top, and glibc trims a large free top at once,
// lent or not. The fence lies at the top, past all the free memory the arena
// had, so the other blocks coalesce into the same large pieces they were
// taken from.
struct Taken {
    Blocks lent;
    Blocks untouched;
    void *fence = nullptr;
};

// Takes the free memory of the calling thread's arena in blocks, until the
// blocks come from its room to grow, and lends each block's pages.
Taken takeAndLendFreeMemory()
{
    Taken taken;
    for (const size_t size : kLendBlocks) {
        int untouchedInARow = 0;
        while (untouchedInARow < kEnoughUntouched && taken.lent.size() + taken.untouched.size() < kMostBlocks) {
            void *block = malloc(size);
            if (!block)
                break;
            if (!holdsMappedPages(block, size) || !lendToSystem(block, size)) {
                taken.untouched.push_back(block);
                ++untouchedInARow;
                continue;
            }
            untouchedInARow = 0;
            taken.lent.push_back(block);
        }
    }
    const auto highest = [](const Blocks &blocks) {
        return std::max_element(blocks.begin(), blocks.end(), std::less<void *>());
    };
    const auto lent = highest(taken.lent);
    const auto untouched = highest(taken.untouched);
    if (untouched != taken.untouched.end() && (lent == taken.lent.end() || std::less<void *>()(*lent, *untouched))) {
        taken.fence = *untouched;
        taken.untouched.erase(untouched);
    } else if (lent != taken.lent.end()) {
        taken.fence = *lent;
        taken.lent.erase(lent);
    }
    return taken;
}

struct Fences {
    std::mutex lock;
    Blocks blocks;
};

Q_GLOBAL_STATIC(Fences, g_fences)

} // namespace
#endif

void HomeWorker::returnFreedHeap()
{
#if defined(MOXEL_GLIBC_MALLOC)
    // What the last snapshot freed on the worker and the mapping threads is
    // what the next one will write again. It is lent to the system rather
    // than handed back, so that it no longer counts as the process's own
    // memory, yet the next snapshot finds most of it still mapped. Every
    // other piece of free memory (the other arenas', fragments smaller than a
    // block) goes back.
    Fences &fences = *g_fences();
    const std::lock_guard guard(fences.lock);
    for (void *fence : std::exchange(fences.blocks, {}))
        free(fence);

    std::vector<Taken> taken;
    taken.push_back(takeAndLendFreeMemory());
    {
        // Each task holds a thread of its own until all have started; one
        // at a time, so that two threads in one arena do not take turns.
        std::mutex lock;
        QSemaphore start;
        QSemaphore done;
        int started = 0;
        for (int i = 0; i < kMappingThreads; ++i) {
            started += g_mapping()->tryStart([&] {
                start.acquire();
                {
                    const std::lock_guard one(lock);
                    taken.push_back(takeAndLendFreeMemory());
                }
                done.release();
            });
        }
        start.release(started);
        done.acquire(started);
    }

    malloc_trim(0);
    for (const Taken &one : taken) {
        if (one.fence)
            fences.blocks.push_back(one.fence);
        for (void *block : one.lent)
            free(block);
        for (void *block : one.untouched)
            free(block);
    }
#endif
}
