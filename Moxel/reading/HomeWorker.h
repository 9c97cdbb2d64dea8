// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QThreadPool;

// The one thread on which the home's data is decoded, mapped, compared and
// let go, one piece of work after another, for the whole life of the
// process. glibc gives each new thread that allocates a malloc arena of its
// own, and the memory freed into an arena stays with it: work spread over a
// shared pool, whose threads come and go, leaves freed memory scattered over
// many arenas; on one thread it stays in one.
namespace HomeWorker {

[[nodiscard]] QThreadPool *pool();

// The threads that map a long states list beside the worker (the worker
// takes part too), so that a snapshot's work stays on a few threads.
[[nodiscard]] QThreadPool *mappingPool();

// Hands the memory malloc keeps after frees back to the system
// (malloc_trim; nothing without glibc). It holds each arena's lock while it
// walks it, so every allocation elsewhere waits meanwhile: callers run it on
// the worker, at a quiet moment.
void returnFreedHeap();

} // namespace HomeWorker
