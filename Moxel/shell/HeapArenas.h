// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How many malloc arenas the tray application's threads share (glibc only).
// glibc gives every new thread that allocates an arena of its own, up to
// eight per core. Most of our threads allocate a little at start and then
// idle all day (D-Bus, the network session, the script engine's loader, the
// keyring, the thread pools' threads), and each arena keeps memory that no
// trim hands back: its partly used pages, and the free space at its top,
// which malloc_trim returns only for the main arena. Two shared arenas hold
// the same live data in fewer pages (1-2 MB less of the process's own memory
// at rest with a 5,000-entity home); the threads that allocate busily at the
// same moment are few (the home's worker and the mapping's), and most small
// allocations come from each thread's own cache without taking an arena's
// lock, so they seldom wait for one another.
namespace HeapArenas {

inline constexpr int shared = 2;

// Caps the arenas at `shared`. Only the threads that allocate for the first
// time afterwards are held to it: call it before the process starts any.
// Does nothing without glibc.
void shareAmongThreads();

} // namespace HeapArenas
