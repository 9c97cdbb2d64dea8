// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Notes, in the file MOXEL_SNAPSHOT_LOG names, when the client begins
// reading a states answer and when the store has published the models it
// gave, so that a benchmark can read a snapshot's cost from outside the
// program. One line each: "<event> <monotonic ms> <process CPU ms> <page
// faults>". Without the variable nothing is written (the environment is
// read once). Safe on any thread.
namespace SnapshotTrace {

enum class Event {
    Reading, // a states answer's bytes are in hand
    FirstApplied, // the models show the first snapshot of a connection
    RefreshApplied, // the models show a later snapshot
};

void note(Event event);

} // namespace SnapshotTrace
