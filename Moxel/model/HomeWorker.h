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

// Hands the memory malloc keeps after frees back to the system (a no-op
// without glibc's own malloc). What the worker's and the mapping threads'
// arenas hold free is lent rather than handed back: pages the system may take
// whenever it needs memory, and that no longer count as the process's own,
// kept mapped for the next snapshot until then. Holds each arena's lock
// while it walks it, so every allocation elsewhere waits meanwhile, and takes
// the mapping threads for a moment: callers run it on the worker, at a quiet
// moment.
void returnFreedHeap();

} // namespace HomeWorker
