// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reading/SnapshotTrace.h"

#include <QtGlobal>

#include <cstdio>
#include <ctime>
#include <mutex>

#include <sys/resource.h>

namespace {

struct Log {
    Log()
    {
        const QByteArray path = qgetenv("MOXEL_SNAPSHOT_LOG");
        if (!path.isEmpty())
            file = std::fopen(path.constData(), "ae");
    }
    ~Log()
    {
        if (file)
            std::fclose(file);
    }
    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;

    std::mutex lock;
    std::FILE *file = nullptr;
};

double clockMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

const char *nameOf(SnapshotTrace::Event event)
{
    switch (event) {
    case SnapshotTrace::Event::Reading:
        return "reading";
    case SnapshotTrace::Event::FirstApplied:
        return "first";
    case SnapshotTrace::Event::RefreshApplied:
        return "refresh";
    }
    return "?";
}

} // namespace

void SnapshotTrace::note(Event event)
{
    static Log log;
    if (!log.file)
        return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const std::lock_guard guard(log.lock);
    std::fprintf(log.file, "%s %.3f %.3f %ld\n", nameOf(event), clockMs(CLOCK_MONOTONIC),
                 clockMs(CLOCK_PROCESS_CPUTIME_ID), usage.ru_minflt + usage.ru_majflt);
    std::fflush(log.file);
}
