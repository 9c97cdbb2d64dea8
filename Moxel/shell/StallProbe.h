// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QObject>
#include <QTimer>

#include <memory>

// How long the main thread keeps its event loop from turning, reported to a
// file for the benchmarks, which read it from outside the process. Asked for
// by naming the file in MOXEL_STALL_LOG; absent otherwise.
//
// A turn is one pass of the event loop: from the moment it asks the system
// for what is ready to the moment it asks again, with everything it handled
// in between. The probe takes the time at each such moment (the dispatcher's
// aboutToBlock, which every waiting pass of the loop emits before it polls),
// and a timer due every millisecond keeps the wait inside a pass under a
// millisecond, so that the span between two moments is the pass's work plus
// at most a millisecond. Each span longer than `reportedMs` goes to the file
// as one line "<start> <length> <cpu>": the start in milliseconds of the
// monotonic clock (CLOCK_MONOTONIC, which other processes read alike), the
// length and the main thread's CPU time over it in milliseconds.
//
// Spans are whole passes however many events one pass handles, so one long
// pass is never reported as two; the first span is the loop's first pass;
// and writing a line is counted in the span that follows it, preemption
// included.
class StallProbe final : public QObject
{
public:
    static constexpr double reportedMs = 2.0;

    // Starts a probe when MOXEL_STALL_LOG names a file it can create.
    [[nodiscard]] static std::unique_ptr<StallProbe> fromEnvironment();

    explicit StallProbe(const QString &path);

    // One pass of the loop ends at `nowNs` with the thread's CPU clock at
    // `cpuMs`: reports the pass when it was long. Exposed for the tests.
    void passEnded(qint64 nowNs, double cpuMs);

private:
    QFile m_file;
    QTimer m_timer;
    qint64 m_lastNs = 0;
    double m_lastCpuMs = 0;
};
