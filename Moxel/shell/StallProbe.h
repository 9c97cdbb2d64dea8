// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <memory>

// How long the main thread keeps its event loop from turning, reported to a
// file for the benchmarks, which read it from outside the process. Asked for
// by naming the file in MOXEL_STALL_LOG; absent otherwise. A timer due every
// millisecond measures the gaps between its turns: each gap longer than
// `reportedMs` goes to the file as one line "<start> <length> <cpu>", the
// start in milliseconds of the monotonic clock (CLOCK_MONOTONIC, which other
// processes read alike), the length and the main thread's CPU time over it in
// milliseconds. The gap exceeds the longest turn within it by at most a
// millisecond.
class StallProbe final : public QObject
{
public:
    static constexpr double reportedMs = 2.0;

    // Starts a probe when MOXEL_STALL_LOG names a file it can create.
    [[nodiscard]] static std::unique_ptr<StallProbe> fromEnvironment();

    explicit StallProbe(const QString &path);

private:
    void tick();

    QFile m_file;
    QTimer m_timer;
    qint64 m_lastNs = 0;
    double m_lastCpuMs = 0;
};
