// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/StallProbe.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

} // namespace

std::unique_ptr<StallProbe> StallProbe::fromEnvironment()
{
    const QString path = qEnvironmentVariable("MOXEL_STALL_LOG");
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<StallProbe>(path);
}

StallProbe::StallProbe(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        qWarning("moxel: cannot write the stall log %s", qPrintable(path));
        return;
    }
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher) {
        qWarning("moxel: no event loop to measure for the stall log");
        return;
    }
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { passEnded(monotonicNs(), threadCpuMs()); });
    // Only wakes the loop: a pass waits at most this long for something to
    // handle, so a span between two passes is their work.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    m_timer.start();
}

void StallProbe::passEnded(qint64 nowNs, double cpuMs)
{
    // Spans count from the loop's first pass: the start before it (building
    // the application before the loop runs) holds up no event.
    if (m_lastNs != 0) {
        const double spanMs = double(nowNs - m_lastNs) / 1e6;
        if (spanMs > reportedMs) {
            const QByteArray line = QByteArray::number(double(m_lastNs) / 1e6, 'f', 3) + ' ' +
                                    QByteArray::number(spanMs, 'f', 3) + ' ' +
                                    QByteArray::number(cpuMs - m_lastCpuMs, 'f', 3) + '\n';
            m_file.write(line);
        }
    }
    // The next span starts here: the writing above, and any wait for a
    // processor during it, belong to it.
    m_lastNs = nowNs;
    m_lastCpuMs = cpuMs;
}
