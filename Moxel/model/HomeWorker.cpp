// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HomeWorker.h"

#include <QThreadPool>

#include <algorithm>

#include <vector>

#if defined(__GLIBC__)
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

#if defined(__GLIBC__)
namespace {

// The reserve is taken in blocks below glibc's least threshold for mapping
// an allocation of its own, so that each comes from the arena.
constexpr size_t kReserveBlock = 64 * 1024;
constexpr size_t kMostReserved = 64 * 1024 * 1024;

// Marks the whole pages inside a block as free for the system to take back
// whenever it needs memory; until it does they stay mapped, and the next
// write to one takes it back without a page fault. False where the system
// has no such advice.
bool lendToSystem(void *block, size_t size)
{
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + size) & ~(page - 1);
    return end <= begin || madvise(reinterpret_cast<void *>(begin), end - begin, MADV_FREE) == 0;
}

} // namespace
#endif

void HomeWorker::returnFreedHeap()
{
#if defined(__GLIBC__)
    // What the last snapshot freed on this thread is what the next one will
    // need. It is held through the trim in blocks lent to the system rather
    // than unmapped: it no longer counts as the process's own (dirty)
    // memory, and the next snapshot writes into pages still there instead of
    // faulting in thousands of fresh ones. The rest of the freed heap (other
    // arenas, small fragments) goes back at once.
    const size_t reserve = std::min(mallinfo2().fordblks, kMostReserved);
    std::vector<void *> held;
    held.reserve(reserve / kReserveBlock);
    for (size_t taken = 0; taken + kReserveBlock <= reserve; taken += kReserveBlock) {
        void *block = malloc(kReserveBlock);
        if (!block)
            break;
        if (!lendToSystem(block, kReserveBlock)) {
            free(block);
            break;
        }
        held.push_back(block);
    }
    malloc_trim(0);
    for (void *block : held)
        free(block);
#endif
}
