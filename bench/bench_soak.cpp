// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A long run of the home store through the real client, scaled down: a home
// of 444 entities, 100 state changes a second, a command every 5 s and, unless
// `--no-drops` is given, the socket dropped by the server every 12 s (as many
// reconnects in three minutes as a 2-minute drop cycle gives in half an hour).
// After a warm-up it prints how far the process's resident memory (as the
// program left it, and once every free page has been handed back), private
// dirty memory, PSS and heap in use grew, one line each, sampled where the
// program is at rest: a few seconds after its last reconnect.
//
// The fake server runs in a process of its own (this program started again
// with `--server`), so that nothing it keeps counts against the store.
// MOXEL_BENCH_VERBOSE=1 adds the threads and every malloc arena.
//   build/release/bench/bench_soak [--no-drops] [--minutes <m>]

#include "BenchMeasures.h"
#include "FakeCredentialStorage.h"
#include "FakeHomeAssistant.h"
#include "SyntheticHome.h"
#include "connection/client/HomeAssistantClient.h"
#include "connection/storage/InMemoryPreferenceStore.h"
#include "model/L10n.h"
#include "store/EventLoopScheduler.h"
#include "store/HomeAssistantStore.h"
#include "store/merge/HeapHandBack.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace BenchMeasures;

namespace {

constexpr int kEntities = 444;
constexpr int kEventIntervalMs = 10;
constexpr int kCommandIntervalMs = 5000;
constexpr int kDropIntervalMs = 12000;
constexpr int kWarmUpMs = 40000;
// A reconnect's freed heap is handed back 5 s after its last snapshot.
constexpr qint64 kRestAfterConnectMs = std::chrono::milliseconds(HeapHandBack::quietPeriod).count() + 2000;

// The server side: the home, its events and its drops, until stdin closes.
int runServer(bool drops)
{
    FakeHomeAssistant server;
    QList<QJsonObject> states;
    const SyntheticHome::Installation home = SyntheticHome::generate(kEntities, 3);
    for (const QJsonValue &value : arrayOf(home.statesJson))
        states.append(value.toObject());
    server.setStates(states);
    server.setAreas(arrayOf(home.areasJson));
    server.setCompressesAnswers(true);
    if (!server.listen())
        return 1;
    std::printf("%s %s\n", qPrintable(server.baseURL()), qPrintable(server.token()));
    std::fflush(stdout);

    int sent = 0;
    QTimer events;
    events.setTimerType(Qt::PreciseTimer);
    QObject::connect(&events, &QTimer::timeout, [&] {
        const QJsonObject &base = states.at(sent % states.size());
        server.changeState(SyntheticHome::nextState(base, sent / int(states.size()) + 1));
        ++sent;
    });
    events.start(kEventIntervalMs);
    QTimer dropper;
    QObject::connect(&dropper, &QTimer::timeout, [&] { server.abortSocket(); });
    if (drops)
        dropper.start(kDropIntervalMs);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

// One malloc arena: what it holds from the system and how much of that is
// free, in MiB.
struct Arena {
    double systemMB = 0;
    double freeMB = 0;
};

QList<Arena> arenas()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&text, &size);
    if (!stream)
        return {};
    malloc_info(0, stream);
    std::fclose(stream);
    const QString info = QString::fromUtf8(text, qsizetype(size));
    std::free(text);
    QList<Arena> result;
    static const QRegularExpression heapPattern(u"<heap nr=\"\\d+\">(.*?)</heap>"_s,
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression systemPattern(u"<system type=\"current\" size=\"(\\d+)\"/>"_s);
    static const QRegularExpression freePattern(u"<total type=\"(?:fast|rest)\" count=\"\\d+\" size=\"(\\d+)\"/>"_s);
    for (const QRegularExpressionMatch &match : heapPattern.globalMatch(info)) {
        const QString body = match.captured(1);
        Arena arena;
        arena.systemMB = systemPattern.match(body).captured(1).toDouble() / 1048576.0;
        for (const QRegularExpressionMatch &part : freePattern.globalMatch(body))
            arena.freeMB += part.captured(1).toDouble() / 1048576.0;
        result.append(arena);
    }
    return result;
}

qsizetype threadCount()
{
    return QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

struct Sample {
    Memory untrimmed; // as the program left it
    Memory memory; // once every free page has been handed back
    double heapMB = 0;
    QList<Arena> arenas;
    qsizetype threads = 0;
};

Sample sample()
{
    const Memory untrimmed = processMemory();
    malloc_trim(0);
    return {untrimmed, processMemory(), double(mallinfo2().uordblks) / 1048576.0, arenas(), threadCount()};
}

// Where the memory is: the threads and every malloc arena, before and after.
void printArenas(QTextStream &out, const Sample &before, const Sample &after)
{
    out << "threads: " << before.threads << " -> " << after.threads << "\n";
    for (qsizetype nr = 0; nr < std::max(before.arenas.size(), after.arenas.size()); ++nr) {
        const Arena was = before.arenas.value(nr);
        const Arena is = after.arenas.value(nr);
        out << "arena " << nr << ": held " << was.systemMB << " -> " << is.systemMB << " MB, free " << was.freeMB
            << " -> " << is.freeMB << " MB\n";
    }
}

int runStore(bool drops, double minutes)
{
    QTextStream out(stdout);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{u"--server"_s};
    if (!drops)
        arguments.append(u"--no-drops"_s);
    server.start(QCoreApplication::applicationFilePath(), arguments);
    if (!server.waitForReadyRead(30000)) {
        out << "soak: the server did not start\n";
        return 1;
    }
    const QList<QByteArray> address = server.readLine().trimmed().split(' ');
    if (address.size() != 2) {
        out << "soak: the server did not say where it listens\n";
        return 1;
    }

    EventLoopScheduler scheduler;
    InMemoryPreferenceStore defaults;
    FakeCredentialStorage credentials(&scheduler);
    credentials.stored.serverURL = QString::fromUtf8(address.at(0));
    credentials.stored.token = QString::fromUtf8(address.at(1));
    HomeAssistantStore store({new HomeAssistantClient, &defaults, &credentials, &scheduler, nullptr}, true);

    int connects = 0;
    QElapsedTimer sinceConnect;
    sinceConnect.start();
    QObject::connect(&store, &HomeAssistantStore::connectionStatusChanged, [&] {
        if (store.connectionStatus().kind() == HAConnectionStatus::Kind::Connected) {
            ++connects;
            sinceConnect.restart();
        }
    });
    // A command every few seconds on the lights in turn.
    int commands = 0;
    QTimer commander;
    QObject::connect(&commander, &QTimer::timeout, [&] {
        QStringList lights;
        for (const HADeviceItem &device : store.devices()) {
            if (device.domain == HADomain::Light)
                lights.append(device.id);
        }
        if (!lights.isEmpty())
            store.toggleDevice(lights.at(commands++ % lights.size()));
    });
    commander.start(kCommandIntervalMs);

    // Waits in the event loop as the application does, not spinning: the
    // process's CPU time is then its own work.
    const auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Samples are taken where the program is at rest: a while after the
    // last (re)connection, once what it does after one is over.
    const auto runToRest = [&](int ms) {
        runFor(ms);
        while (sinceConnect.elapsed() < kRestAfterConnectMs)
            runFor(int(kRestAfterConnectMs - sinceConnect.elapsed()));
    };
    runToRest(kWarmUpMs);
    const Sample before = sample();
    const int connectsBefore = connects;
    const double cpuBefore = processCpuMs();
    const int measuredMs = int(minutes * 60000.0);
    runToRest(measuredMs);
    const Sample after = sample();
    const double cpu = processCpuMs() - cpuBefore;
    server.closeWriteChannel();
    server.waitForFinished(10000);

    const QString label =
        drops ? u"n=%1 (after warm-up)"_s.arg(kEntities) : u"n=%1 (after warm-up, no drops)"_s.arg(kEntities);
    out << "soak resident growth " << label << ": " << after.memory.residentMB - before.memory.residentMB << " MB\n";
    out << "soak resident growth untrimmed " << label << ": "
        << after.untrimmed.residentMB - before.untrimmed.residentMB << " MB\n";
    out << "soak private dirty growth " << label << ": " << after.memory.privateDirtyMB - before.memory.privateDirtyMB
        << " MB\n";
    out << "soak PSS growth " << label << ": " << after.memory.proportionalMB - before.memory.proportionalMB << " MB\n";
    out << "soak heap in use growth " << label << ": " << after.heapMB - before.heapMB << " MB\n";
    out << "soak reconnects " << label << ": " << connects - connectsBefore << " count\n";
    out << "soak process CPU " << label << ": " << 100.0 * cpu / double(measuredMs) << " %\n";
    out << "soak measured for " << label << ": " << double(measuredMs) / 60000.0 << " min\n";
    out << "load average: " << loadAverage() << "\n";
    if (qEnvironmentVariableIsSet("MOXEL_BENCH_VERBOSE"))
        printArenas(out, before, after);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    L10n::setForcedLanguage(u"en"_s);
    const QStringList arguments = app.arguments().mid(1);
    const bool drops = !arguments.contains(u"--no-drops"_s);
    if (arguments.contains(u"--server"_s))
        return runServer(drops);
    double minutes = 3.0;
    if (const qsizetype at = arguments.indexOf(u"--minutes"_s); at >= 0)
        minutes = arguments.value(at + 1).toDouble();
    return runStore(drops, minutes > 0 ? minutes : 3.0);
}
