// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reading/HomeWorker.h"

#include <QThreadPool>

#include <cstddef> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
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

void HomeWorker::returnFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
