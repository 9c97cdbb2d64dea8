// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HomeWorker.h"

#include <QThreadPool>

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

} // namespace

QThreadPool *HomeWorker::pool()
{
    return g_worker();
}

void HomeWorker::returnFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
