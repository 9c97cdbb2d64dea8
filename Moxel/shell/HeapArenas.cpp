// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/HeapArenas.h"

#include <cstddef> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void HeapArenas::shareAmongThreads()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, shared);
#endif
}
