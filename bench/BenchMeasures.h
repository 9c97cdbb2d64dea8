// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reading/HAStateList.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QList>

#include <vector>

// What the benchmarks measure with: times, their median and percentiles,
// process memory and counters read from /proc, and the sizes asked for on
// the command line.
namespace BenchMeasures {

// Time since the timer started, in milliseconds.
[[nodiscard]] double elapsedMs(const QElapsedTimer &timer);

// The middle value (the upper one of an even count); `values` not empty.
[[nodiscard]] double median(std::vector<double> values);
// The value below which the fraction `p` of `values` lies; `values` not empty.
[[nodiscard]] double percentile(std::vector<double> values, double p);

// The median time of `runs` runs of `work`, in milliseconds; `setup` runs
// before each and is not counted.
template <typename Setup, typename Work> double medianMilliseconds(int runs, Setup setup, Work work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        setup();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(elapsedMs(timer));
    }
    return median(std::move(times));
}

template <typename Work> double medianMilliseconds(int runs, Work work)
{
    return medianMilliseconds(
        runs, [] {}, work);
}

// A JSON text's top-level array (empty when it is not one).
[[nodiscard]] QJsonArray arrayOf(const QByteArray &json);
// A states answer's text read as the client reads it (empty when it is not
// an array).
[[nodiscard]] HAStateList statesOf(const QByteArray &json);

// The sum of the named fields of /proc/<pid>/status (memory fields in KiB,
// e.g. "VmRSS"; counters such as "voluntary_ctxt_switches"); -1 when the file
// cannot be read.
[[nodiscard]] qint64 statusCounter(qint64 pid, const QList<QByteArray> &names);
// This process's resident memory, and its peak, in MiB; 0 when unknown.
[[nodiscard]] double residentMB();
[[nodiscard]] double peakResidentMB();

// This process's memory from /proc/self/smaps_rollup, in MiB: what it holds
// alone (private dirty pages) and its proportional share (PSS). A busy
// machine cannot inflate these, and shared libraries do not count in full.
// The files the process maps are written back first: the pages of a program
// linked moments ago would otherwise count as its private dirty memory.
struct Memory {
    double residentMB = 0;
    double privateDirtyMB = 0;
    double proportionalMB = 0;
};
[[nodiscard]] Memory processMemory();
// The same figures of another process; zeros when it cannot be read.
[[nodiscard]] Memory processMemory(qint64 pid);

// CPU time of the calling thread, and of the whole process, in milliseconds.
[[nodiscard]] double threadCpuMs();
[[nodiscard]] double processCpuMs();
// User plus system CPU time of another process so far, in milliseconds; -1
// when unknown.
[[nodiscard]] double processCpuMs(qint64 pid);

// The current load average over one minute, as `uptime` gives it.
[[nodiscard]] QByteArray loadAverage();

// The sizes given as arguments (each read as a number), else `defaults`.
[[nodiscard]] QList<int> sizesOrDefaults(int argc, char **argv, const QList<int> &defaults);

} // namespace BenchMeasures
