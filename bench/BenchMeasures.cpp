// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchMeasures.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace BenchMeasures {

namespace {

double ownStatusMB(const QByteArray &name)
{
    const qint64 kilobytes = statusCounter(QCoreApplication::applicationPid(), {name});
    return kilobytes < 0 ? 0 : double(kilobytes) / 1024.0;
}

} // namespace

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

HAStateList statesOf(const QByteArray &json)
{
    QJsonParseError error;
    return HAStateList::fromJson(json, &error).value_or(HAStateList());
}

qint64 statusCounter(qint64 pid, const QList<QByteArray> &names)
{
    QFile file(u"/proc/%1/status"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        for (const QByteArray &name : names) {
            if (line.startsWith(name + ':'))
                total += line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
        }
    }
    return total;
}

double residentMB()
{
    return ownStatusMB("VmRSS");
}

double peakResidentMB()
{
    return ownStatusMB("VmHWM");
}

namespace {

// A file written moments ago (the program, just linked) keeps dirty pages in
// the page cache until they are written back, and every private mapping of
// it counts them as its own private dirty memory: megabytes the process
// never wrote. The files it maps are written back first.
void writeBackMappedFiles(qint64 pid)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    QSet<QByteArray> paths;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf(" /");
        if (slash >= 0)
            paths.insert(line.mid(slash + 1).trimmed());
    }
    for (const QByteArray &path : std::as_const(paths)) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::close(fd);
    }
}

} // namespace

Memory processMemory(qint64 pid)
{
    writeBackMappedFiles(pid);
    QFile file(u"/proc/%1/smaps_rollup"_s.arg(pid));
    Memory memory;
    if (!file.open(QIODevice::ReadOnly))
        return memory;
    const auto kilobytes = [](const QByteArray &line, qsizetype from) {
        return double(line.mid(from).trimmed().split(' ').first().toLongLong()) / 1024.0;
    };
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Rss:"))
            memory.residentMB = kilobytes(line, 4);
        else if (line.startsWith("Pss:"))
            memory.proportionalMB = kilobytes(line, 4);
        else if (line.startsWith("Private_Dirty:"))
            memory.privateDirtyMB = kilobytes(line, 14);
    }
    return memory;
}

Memory processMemory()
{
    return processMemory(QCoreApplication::applicationPid());
}

namespace {

double clockMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

double threadCpuMs()
{
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

double processCpuMs()
{
    return clockMs(CLOCK_PROCESS_CPUTIME_ID);
}

double processCpuMs(qint64 pid)
{
    QFile file(u"/proc/%1/stat"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong(); // utime, stime
    return double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QByteArray loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    return file.readAll().split(' ').value(0);
}

QList<int> sizesOrDefaults(int argc, char **argv, const QList<int> &defaults)
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    return sizes.isEmpty() ? defaults : sizes;
}

} // namespace BenchMeasures
