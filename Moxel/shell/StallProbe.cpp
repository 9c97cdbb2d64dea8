// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/StallProbe.h"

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
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &StallProbe::tick);
    m_timer.start();
}

void StallProbe::tick()
{
    const qint64 now = monotonicNs();
    const double cpu = threadCpuMs();
    const double gapMs = double(now - m_lastNs) / 1e6;
    // Gaps count from the event loop's first turn: the start before it is
    // not a turn that holds anything up.
    if (m_lastNs != 0 && gapMs > reportedMs) {
        const QByteArray line = QByteArray::number(double(m_lastNs) / 1e6, 'f', 3) + ' ' +
                                QByteArray::number(gapMs, 'f', 3) + ' ' +
                                QByteArray::number(cpu - m_lastCpuMs, 'f', 3) + '\n';
        m_file.write(line);
    }
    // The writing is not the program's own work: the next gap starts after it.
    m_lastNs = monotonicNs();
    m_lastCpuMs = threadCpuMs();
}
