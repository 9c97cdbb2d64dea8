// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchMeasures.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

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

QList<int> sizesOrDefaults(int argc, char **argv, const QList<int> &defaults)
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    return sizes.isEmpty() ? defaults : sizes;
}

} // namespace BenchMeasures
