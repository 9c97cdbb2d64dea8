// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef> // defines __GLIBC__ where it applies

// Defines MOXEL_GLIBC_MALLOC where allocations go to glibc's own malloc, so
// that its arenas, mallinfo2() and malloc_trim() speak of the program's
// memory: not under a sanitizer, which puts an allocator of its own in its
// place.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define MOXEL_GLIBC_MALLOC 1
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef MOXEL_GLIBC_MALLOC
#endif
#endif
#endif
