// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command history under a burst: 1,000 entries logged, with the
// settings window's list model attached, while a 1 ms timer measures the
// longest stall of the event loop. Once the writer is done, the file must hold
// exactly the newest 50 entries. Two shapes of burst: all entries in one turn
// of the event loop, and one entry per turn. One line per figure.

#include "BenchMeasures.h"
#include "store/audit/AuditHistoryFile.h"
#include "store/audit/AuditHistoryModel.h"
#include "store/audit/AuditLogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Result {
    double longestStallMs = 0;
    double burstMs = 0; // from the first entry to the last save reported
    int onDisk = 0;
    int newestOnDisk = 0; // all of them when the file holds the newest 50 in order, else 0
};

AuditRecord record(int i)
{
    return AuditRecord{.entityId = u"light.l%1"_s.arg(i),
                       .entityName = u"Luz %1"_s.arg(i),
                       .action = u"light.turn_on"_s,
                       .outcome = u"requested"_s,
                       .authenticated = false};
}

Result burst(int count, bool oneTurn)
{
    QTemporaryDir home;
    AuditLogger logger(home.path() + u"/moxel/audit.json"_s);
    AuditHistoryModel model(logger);
    Result result;

    // The heartbeat: the longest gap between two ticks of a 1 ms timer.
    QElapsedTimer sinceTick;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1ms);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        result.longestStallMs = std::max(result.longestStallMs, BenchMeasures::elapsedMs(sinceTick));
        sinceTick.start();
    });

    QEventLoop loop;
    QElapsedTimer clock;
    int logged = 0;
    std::function<void()> logNext = [&] {
        logger.log(record(logged++));
        if (!oneTurn && logged < count)
            QMetaObject::invokeMethod(&loop, logNext, Qt::QueuedConnection);
    };
    QObject::connect(&logger, &AuditLogger::savingFinished, [&] {
        if (logged == count) {
            result.burstMs = BenchMeasures::elapsedMs(clock);
            QTimer::singleShot(50ms, &loop, &QEventLoop::quit); // a quiet tail
        }
    });

    QTimer::singleShot(50ms, [&] { // let the heartbeat settle first
        clock.start();
        if (oneTurn) {
            while (logged < count)
                logNext();
        } else {
            logNext();
        }
    });
    sinceTick.start();
    heartbeat.start();
    loop.exec();

    const QList<AuditEntry> saved = AuditHistoryFile::load(logger.logFilePath()).entries;
    result.onDisk = int(saved.size());
    const bool newest = saved == logger.entries() && !saved.isEmpty() &&
                        saved.first().entityId == record(count - 1).entityId &&
                        saved.last().entityId == record(count - AuditLogger::maxEntries).entityId;
    result.newestOnDisk = newest ? int(saved.size()) : 0;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    constexpr int count = 1000;

    for (const bool oneTurn : {true, false}) {
        const Result r = burst(count, oneTurn);
        const QString shape = oneTurn ? u"in one turn"_s : u"one per turn"_s;
        out << "audit burst longest event-loop stall n=" << count << " entries " << shape << ": "
            << QString::number(r.longestStallMs, 'f', 2) << " ms\n";
        out << "audit burst until saved n=" << count << " entries " << shape << ": "
            << QString::number(r.burstMs, 'f', 1) << " ms\n";
        out << "audit burst entries on disk n=" << count << " entries " << shape << ": " << r.onDisk << " entries\n";
        out << "audit burst newest entries on disk n=" << count << " entries " << shape << ": " << r.newestOnDisk
            << " entries\n";
        out.flush();
    }
    return 0;
}
