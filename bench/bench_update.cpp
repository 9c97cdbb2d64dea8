// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Downloads, checks and stages a signed release of 20 MB (or the sizes
// given, in MB) from an HTTPS feed on 127.0.0.1: the time it takes, the
// process's CPU time (the feed runs in the same process and its share is
// counted too), and how far the resident memory and its private dirty part
// grow above what the process held before. The archive streams to disk, so
// the growth stays well below its size.

#include "BenchMeasures.h"
#include "UpdateFixture.h"
#include "update/AppUpdater.h"
#include "update/StagingFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Private dirty memory of the whole process, in MiB.
double privateDirtyMB()
{
    QFile file(u"/proc/self/smaps_rollup"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 kib = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Dirty:"))
            kib += line.mid(14).trimmed().split(' ').first().toLongLong();
    }
    return kib / 1024.0;
}

// Forgets the peak so far (Linux: writing 5 to clear_refs resets VmHWM).
void resetPeak()
{
    QFile file(u"/proc/self/clear_refs"_s);
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// A release whose bundle carries `megabytes` of incompressible data,
// written a megabyte at a time.
UpdateFixture::Release makeRelease(UpdateFixture &fixture, int megabytes)
{
    const QString bundle = fixture.makeBundle(u"2.0.0"_s, {}, [megabytes](const QString &folder) {
        QFile data(folder + u"/share/moxel/data.bin"_s);
        if (!data.open(QIODevice::WriteOnly))
            return;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < megabytes; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            data.write(block);
        }
    });
    return fixture.publishArchive(fixture.zipBundle(bundle), u"2.0.0"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const int megabytes : BenchMeasures::sizesOrDefaults(argc, argv, {20})) {
        UpdateFixture fixture;
        const UpdateFixture::Release release = makeRelease(fixture, megabytes);
        const qint64 size = *release.info.assetSize;
        AppUpdater updater(fixture.settings());

        QCoreApplication::processEvents();
        const double residentBefore = BenchMeasures::residentMB();
        const double dirtyBefore = privateDirtyMB();
        resetPeak();
        double dirtyPeak = dirtyBefore;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout,
                         [&dirtyPeak] { dirtyPeak = std::max(dirtyPeak, privateDirtyMB()); });
        sampler.start(5);

        std::optional<UpdateResult<QString>> result;
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuMs();
        updater.downloadAndStageUpdate(release.info, {}, [&](UpdateResult<QString> staged) { result = staged; });
        while (!result)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double wall = BenchMeasures::elapsedMs(timer);
        const double cpu = cpuMs() - cpuBefore;
        sampler.stop();
        const double residentGrowth = BenchMeasures::peakResidentMB() - residentBefore;
        if (!result->ok()) {
            std::fprintf(stderr, "staging failed: %s\n", qPrintable(result->error().description()));
            return 1;
        }
        (void)StagingFolder::remove(StagingFolder::folderOfStagedBundle(result->value(), fixture.staging.path()));

        const double archiveMB = size / 1048576.0;
        std::printf("update download+check+stage n=%.1fMB: %.1f ms\n", archiveMB, wall);
        std::printf("update download+check+stage cpu (feed included) n=%.1fMB: %.1f ms\n", archiveMB, cpu);
        std::printf("update peak resident growth n=%.1fMB: %.1f MB\n", archiveMB, residentGrowth);
        std::printf("update peak private dirty growth n=%.1fMB: %.1f MB\n", archiveMB, dirtyPeak - dirtyBefore);
    }
    return 0;
}
