// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the home store on a synthetic installation (10,000 entities unless
// sizes are given on the command line): merging a batch of live updates,
// applying a full snapshot (parse, map and model update, each alone and in
// all), the derived figures, the store's resident memory once the snapshot's
// JSON is gone, the longest main-thread stall of a snapshot through the real
// client from the fake server, and a storm of live events through the real
// client. One line per figure.

#include "BenchMeasures.h"
#include "FakeCredentialStorage.h"
#include "FakeHomeAssistant.h"
#include "FakeHomeAssistantAPI.h"
#include "FakeScheduler.h"
#include "SyntheticHome.h"
#include "connection/client/HAContentDecoder.h"
#include "connection/client/HARestTransport.h"
#include "connection/client/HomeAssistantClient.h"
#include "connection/storage/InMemoryPreferenceStore.h"
#include "model/L10n.h"
#include "reading/HomeWorker.h"
#include "shell/HeapArenas.h"
#include "store/EventLoopScheduler.h"
#include "store/HomeAssistantStore.h"
#include "store/merge/LiveUpdateBuffer.h"
#include "store/models/DeviceListModel.h"
#include "store/models/FilteredDeviceModel.h"
#include "store/queries/StatusFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace BenchMeasures;

namespace {

constexpr int kRuns = 9;

void releaseFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Virtual time whose background work is timed apart from the part that
// applies its result on the main thread.
class TimingScheduler final : public FakeScheduler
{
public:
    // Per background task since the last clear(), in the order they ran.
    std::vector<double> workMs;
    std::vector<double> finishMs;
    std::vector<double> cpuMs; // work and finish together, as this thread's CPU time
    void clear()
    {
        workMs.clear();
        finishMs.clear();
        cpuMs.clear();
    }

    void runInBackground(QObject *context, std::function<Finish()> work) override
    {
        schedule(0ms, context, [this, work = std::move(work)] {
            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = threadCpuMs();
            const Finish finish = work();
            workMs.push_back(elapsedMs(timer));
            timer.restart();
            if (finish)
                finish();
            finishMs.push_back(elapsedMs(timer));
            cpuMs.push_back(threadCpuMs() - cpuBefore);
        });
    }
};

// A store on fakes, with a token, waiting for its first sync.
struct BenchStore {
    TimingScheduler scheduler;
    InMemoryPreferenceStore defaults;
    FakeCredentialStorage credentials{&scheduler};
    FakeHomeAssistantAPI *client = new FakeHomeAssistantAPI;
    std::unique_ptr<HomeAssistantStore> store;

    BenchStore()
    {
        credentials.stored.token = u"token"_s;
        store = std::make_unique<HomeAssistantStore>(
            HomeAssistantStore::Services{client, &defaults, &credentials, &scheduler, nullptr}, true);
        scheduler.runDue();
    }

    void sync(const QJsonArray &states, const QJsonArray &areas)
    {
        client->answerSync(states, areas);
        scheduler.runDue();
    }
};

void benchMerge(QTextStream &out, int size, const SyntheticHome::Installation &home)
{
    BenchStore bench;
    const QJsonArray states = arrayOf(home.statesJson);
    bench.sync(states, arrayOf(home.areasJson));
    HomeAssistantStore &store = *bench.store;

    // Forty distinct devices, each moving on by one step per run.
    QList<QJsonObject> current;
    for (const HADeviceItem &device : store.devices()) {
        for (const QJsonValue &value : states) {
            if (value.toObject().value("entity_id"_L1).toString() == device.id) {
                current.append(value.toObject());
                break;
            }
        }
        if (current.size() == 40)
            break;
    }

    int publications = 0;
    QObject::connect(&store, &HomeAssistantStore::devicesChanged, [&] { ++publications; });
    std::vector<double> times;
    std::vector<int> perFlush;
    for (int run = 0; run < kRuns; ++run) {
        QList<QJsonObject> next;
        for (const QJsonObject &state : std::as_const(current))
            next.append(SyntheticHome::nextState(state, run + 1));
        publications = 0;
        QElapsedTimer timer;
        timer.start();
        for (const QJsonObject &state : std::as_const(next))
            store.clientDidReceiveStateUpdate(state); // the fortieth flushes at once
        times.push_back(elapsedMs(timer));
        perFlush.push_back(publications);
        current = next;
    }
    out << "merge n=" << size << " updates=40: " << median(times) << " ms\n";
    out << "merge publications per flush n=" << size << ": " << *std::max_element(perFlush.begin(), perFlush.end())
        << " count\n";

    // The derived figures: one pass when the list changed, then cached.
    std::vector<double> compute, cached, grid;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const StatusFigures figures = StatusFigures::compute(store.devices(), {}, {});
        compute.push_back(elapsedMs(timer));
        (void)figures;
        timer.restart();
        int sink = 0;
        for (int read = 0; read < 100; ++read) {
            const StatusFigures &figures = store.figures();
            sink += figures.activeLightsCount + figures.activeDevicesCount + int(figures.totalPowerWatts()) +
                    int(figures.primaryTemperatureCelsius.value_or(0));
        }
        cached.push_back(elapsedMs(timer) / 100.0);
        timer.restart();
        store.view()->setSearchQuery(run % 2 ? u"light"_s : u"sala"_s);
        grid.push_back(elapsedMs(timer));
        (void)sink;
    }
    out << "figures compute n=" << size << ": " << median(compute) << " ms\n";
    out << "figures cached read n=" << size << ": " << median(cached) * 1000.0 << " us\n";
    out << "grid search filter n=" << size << ": " << median(grid) << " ms\n";
}

void benchSnapshot(QTextStream &out, int size, const SyntheticHome::Installation &home)
{
    std::vector<double> parse, map, publish, total, totalCpu;
    const QJsonArray areas = arrayOf(home.areasJson);
    for (int run = 0; run < kRuns; ++run) {
        BenchStore bench;
        if (run % 2) {
            // Every other run replaces an existing list, as a refresh does.
            bench.sync(arrayOf(home.statesJson), areas);
            bench.store->connectToHomeAssistant(true);
            bench.scheduler.runDue();
        }
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        HAStateList states = statesOf(home.statesJson);
        parse.push_back(elapsedMs(timer));
        const double parseCpu = threadCpuMs() - cpuBefore;
        bench.scheduler.clear();
        bench.client->answerSync(states, areas);
        states = {};
        bench.scheduler.runDue();
        // The first background task reads the areas, the second maps, the
        // third compares with the published lists; the next one frees the
        // old lists.
        const TimingScheduler &tasks = bench.scheduler;
        map.push_back(tasks.workMs.at(0) + tasks.workMs.at(1) + tasks.workMs.at(2));
        publish.push_back(tasks.finishMs.at(0) + tasks.finishMs.at(1) + tasks.finishMs.at(2));
        total.push_back(parse.back() + map.back() + publish.back());
        totalCpu.push_back(parseCpu + tasks.cpuMs.at(0) + tasks.cpuMs.at(1) + tasks.cpuMs.at(2));
    }
    out << "snapshot parse n=" << size << ": " << median(parse) << " ms\n";
    out << "snapshot map n=" << size << ": " << median(map) << " ms\n";
    out << "snapshot model update n=" << size << ": " << median(publish) << " ms\n";
    out << "snapshot bytes to models n=" << size << ": " << median(total) << " ms\n";
    out << "snapshot bytes to models CPU n=" << size << ": " << median(totalCpu) << " ms\n";

    // The refresh that follows the socket's authentication, while live
    // updates keep coming: a flush of forty devices lands while the snapshot
    // is prepared.
    const QJsonArray states = arrayOf(home.statesJson);
    std::vector<double> flushMs, afterFlush;
    for (int run = 0; run < kRuns; ++run) {
        BenchStore bench;
        bench.sync(states, areas);
        QList<QJsonObject> moved;
        for (const QJsonValue &value : states) {
            const QJsonObject state = value.toObject();
            if (bench.store->device(state.value("entity_id"_L1).toString()))
                moved.append(SyntheticHome::nextState(state, run + 1));
            if (moved.size() == LiveUpdateBuffer::flushThreshold)
                break;
        }
        bench.store->clientDidAuthenticate(u"bench"_s);
        bench.scheduler.runDue();
        bench.scheduler.clear();
        bench.client->answerStates(states);
        QElapsedTimer timer;
        timer.start();
        for (const QJsonObject &state : std::as_const(moved))
            bench.store->clientDidReceiveStateUpdate(state); // the fortieth flushes at once
        flushMs.push_back(elapsedMs(timer));
        bench.scheduler.runDue();
        afterFlush.push_back(bench.scheduler.finishMs.at(0) + bench.scheduler.finishMs.at(1));
    }
    out << "merge while a refresh is prepared n=" << size << " updates=" << LiveUpdateBuffer::flushThreshold << ": "
        << median(flushMs) << " ms\n";
    out << "refresh model update after a live flush n=" << size << " updates=" << LiveUpdateBuffer::flushThreshold
        << ": " << median(afterFlush) << " ms\n";
}

// `bytes` as a server sends them with "Content-Encoding: gzip".
QByteArray gzipped(const QByteArray &bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Runs the loop until `done` holds (or a minute passed).
void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer deadline;
    deadline.start();
    while (!done() && deadline.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Runs `work` on the home's worker and waits for it, as the program's work
// always runs there. QFuture::waitForFinished() would instead run a task
// that has not started yet on the waiting thread, in that thread's malloc
// arena.
template <typename Work> auto onWorker(Work work)
{
    std::optional<std::invoke_result_t<Work>> result;
    QSemaphore done;
    HomeWorker::pool()->start([&] {
        result.emplace(work());
        done.release();
    });
    done.acquire();
    return std::move(*result);
}

long processPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A snapshot as the program meets it: the server's gzip answer inflated and
// read on the home's worker (as the client does it), then mapped and
// compared there and published on this thread by the store, on real
// threads. The first snapshot of a connection comes after the freed heap
// was handed back, as it is a while after the last snapshot; a refresh comes
// right after the connection's first snapshot.
void benchConnectionSnapshot(QTextStream &out, int size, const SyntheticHome::Installation &home)
{
    using Op = FakeHomeAssistantAPI::Operation;
    const QByteArray answer = gzipped(home.statesJson);
    const QJsonArray areas = arrayOf(home.areasJson);
    EventLoopScheduler scheduler;
    InMemoryPreferenceStore defaults;
    FakeCredentialStorage credentials(&scheduler);
    credentials.stored.token = u"token"_s;
    auto *client = new FakeHomeAssistantAPI;
    HomeAssistantStore store({client, &defaults, &credentials, &scheduler, nullptr}, true);
    int applied = 0;
    QObject::connect(&store, &HomeAssistantStore::lastSyncAtChanged, [&] { ++applied; });

    struct Costs {
        std::vector<double> wallMs, cpuMs, pageFaults;
    };
    // From the compressed bytes in hand to the models published. A sync's
    // unit and areas, small, have come and been read while the states
    // travelled.
    const auto deliver = [&](Costs &costs, bool sync) {
        waitFor([&] { return client->waiting(Op::States) > 0; });
        if (sync) {
            client->answerTemperatureUnit();
            client->answerAreas(areas);
            onWorker([] { return true; });
            QCoreApplication::processEvents();
        }
        const int before = applied;
        const double cpuBefore = processCpuMs();
        const long faultsBefore = processPageFaults();
        QElapsedTimer timer;
        timer.start();
        const HAStateList states = onWorker([&answer] {
            std::optional<MappedBuffer> text = HAContentDecoder::inflateLarge(answer, HAContentDecoder::Encoding::Gzip,
                                                                              HARestTransport::maxResponseSize);
            QJsonParseError error;
            return text ? HAStateList::fromJson(std::move(*text), &error).value_or(HAStateList()) : HAStateList();
        });
        client->answerStates(states);
        waitFor([&] { return applied > before; });
        costs.wallMs.push_back(elapsedMs(timer));
        costs.cpuMs.push_back(processCpuMs() - cpuBefore);
        costs.pageFaults.push_back(double(processPageFaults() - faultsBefore));
    };

    Costs first, refresh;
    deliver(first, true); // the start's own connection warms the process up
    first = {};
    for (int run = 0; run < kRuns; ++run) {
        // What the store does once snapshots stopped coming for a while.
        onWorker([] {
            HomeWorker::returnFreedHeap();
            return true;
        });
        store.connectToHomeAssistant(true);
        deliver(first, true);
        store.clientDidAuthenticate(u"bench"_s);
        deliver(refresh, false);
    }
    const auto print = [&](const char *when, const Costs &costs) {
        out << "snapshot bytes to models n=" << size << " (" << when << "): " << median(costs.wallMs) << " ms\n";
        out << "snapshot bytes to models CPU n=" << size << " (" << when << "): " << median(costs.cpuMs) << " ms\n";
        out << "snapshot bytes to models page faults n=" << size << " (" << when << "): " << median(costs.pageFaults)
            << " count\n";
    };
    print("first of a connection", first);
    print("refresh", refresh);
}

void benchMemory(QTextStream &out, int size)
{
    releaseFreedHeap();
    const double empty = residentMB();
    const double emptyDirty = processMemory().privateDirtyMB;
    auto bench = std::make_unique<BenchStore>();
    {
        const SyntheticHome::Installation home = SyntheticHome::generate(size, 7);
        bench->sync(arrayOf(home.statesJson), arrayOf(home.areasJson));
    }
    releaseFreedHeap();
    out << "store resident n=" << size << ": " << residentMB() - empty << " MB\n";
    out << "store private dirty n=" << size << ": " << processMemory().privateDirtyMB - emptyDirty << " MB\n";
    out << "peak resident n=" << size << ": " << peakResidentMB() - empty << " MB\n";
}

// The fake server on a thread of its own, so that its own JSON work does not
// count as a stall of the store's main thread.
class ServerThread
{
public:
    explicit ServerThread(const QByteArray &statesJson)
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_anchor,
            [&] {
                m_server = new FakeHomeAssistant;
                QList<QJsonObject> states;
                for (const QJsonValue &value : arrayOf(statesJson))
                    states.append(value.toObject());
                m_server->setStates(states);
                // As Home Assistant sends them: the client inflates them.
                m_server->setCompressesAnswers(true);
                m_listening = m_server->listen();
                m_baseURL = m_server->baseURL();
                m_token = m_server->token();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            &m_anchor, [&] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    [[nodiscard]] bool listening() const { return m_listening; }
    [[nodiscard]] QString baseURL() const { return m_baseURL; }
    [[nodiscard]] QString token() const { return m_token; }

    // Sends one state_changed event per millisecond until `count` are out.
    void startStorm(const QList<QJsonObject> &states, int count)
    {
        QMetaObject::invokeMethod(&m_anchor, [this, states, count] {
            auto *timer = new QTimer(m_server);
            timer->setTimerType(Qt::PreciseTimer);
            auto sent = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, m_server, [this, timer, states, count, sent] {
                const QJsonObject &base = states.at(*sent % states.size());
                m_server->changeState(SyntheticHome::nextState(base, *sent / states.size() + 1));
                if (++*sent == count)
                    timer->stop();
            });
            timer->start(1);
        });
    }

private:
    QThread m_thread;
    QObject m_anchor;
    FakeHomeAssistant *m_server = nullptr;
    bool m_listening = false;
    QString m_baseURL;
    QString m_token;
};

// Lateness of a 1 ms timer on the main thread while `busy` holds, and the
// main thread's CPU time within the latest tick, at the latest one.
struct Lateness {
    std::vector<double> lateMs;
    double longestMs = 0;
    double longestCpuMs = 0;
    long longestPreemptions = 0; // the thread taken off a processor it still wanted
    long longestPageFaults = 0;
    double mostCpuMs = 0; // the most CPU time between two ticks: the work alone
};

struct ThreadCounters {
    double cpuMs = 0;
    long preemptions = 0;
    long pageFaults = 0;
};

ThreadCounters threadCounters()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {threadCpuMs(), usage.ru_nivcsw, usage.ru_minflt + usage.ru_majflt};
}

Lateness timerLateness(const std::function<bool()> &busy)
{
    Lateness result;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    ThreadCounters lastCounters = threadCounters();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const ThreadCounters counters = threadCounters();
        const double late = std::max(0.0, double(now - last) / 1e6 - 1.0);
        result.lateMs.push_back(late);
        result.mostCpuMs = std::max(result.mostCpuMs, counters.cpuMs - lastCounters.cpuMs);
        if (late >= result.longestMs) {
            result.longestMs = late;
            result.longestCpuMs = counters.cpuMs - lastCounters.cpuMs;
            result.longestPreemptions = counters.preemptions - lastCounters.preemptions;
            result.longestPageFaults = counters.pageFaults - lastCounters.pageFaults;
        }
        last = now;
        lastCounters = counters;
    });
    tick.start(1);
    while (busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (result.lateMs.empty())
        result.lateMs.push_back(0);
    return result;
}

void printStall(QTextStream &out, int size, const char *when, const Lateness &stall)
{
    out << "longest main-thread stall n=" << size << " (" << when << "): " << stall.longestMs << " ms\n";
    out << "longest main-thread stall CPU n=" << size << " (" << when << "): " << stall.longestCpuMs << " ms\n";
    out << "longest main-thread stall preemptions n=" << size << " (" << when << "): " << stall.longestPreemptions
        << " count\n";
    out << "longest main-thread stall page faults n=" << size << " (" << when << "): " << stall.longestPageFaults
        << " count\n";
    out << "longest main-thread work between ticks n=" << size << " (" << when << "): " << stall.mostCpuMs
        << " ms CPU\n";
}

void benchLive(QTextStream &out, int size, const SyntheticHome::Installation &home)
{
    ServerThread server(home.statesJson);
    if (!server.listening()) {
        out << "live n=" << size << ": server did not listen\n";
        return;
    }
    EventLoopScheduler scheduler;
    InMemoryPreferenceStore defaults;
    FakeCredentialStorage credentials(&scheduler);
    credentials.stored.serverURL = server.baseURL();
    credentials.stored.token = server.token();
    HomeAssistantStore store({new HomeAssistantClient, &defaults, &credentials, &scheduler, nullptr}, true);

    // The first connection: sync, socket, authentication and the refresh
    // that follows it. Its stall includes the process's first socket.
    int synced = 0;
    QObject::connect(&store, &HomeAssistantStore::lastSyncAtChanged, [&] { ++synced; });
    QElapsedTimer deadline;
    deadline.start();
    const auto connectedAndRefreshed = [&] {
        return (store.connectionStatus().kind() != HAConnectionStatus::Kind::Connected || synced < 2) &&
               deadline.elapsed() < 60000;
    };
    printStall(out, size, "first connect", timerLateness(connectedAndRefreshed));

    // A reconnect: the whole sync again, a new socket, and the refresh.
    synced = 0;
    deadline.restart();
    store.connectToHomeAssistant(true);
    printStall(out, size, "reconnect", timerLateness(connectedAndRefreshed));

    // A storm of 1,000 events a second for 5 s.
    QList<QJsonObject> states;
    for (const QJsonValue &value : arrayOf(home.statesJson))
        states.append(value.toObject());
    states.resize(std::min<qsizetype>(states.size(), 2000));
    int publications = 0;
    QObject::connect(&store, &HomeAssistantStore::devicesChanged, [&] { ++publications; });
    releaseFreedHeap();
    const double before = residentMB();
    constexpr int kEvents = 5000;
    server.startStorm(states, kEvents);
    deadline.restart();
    const std::vector<double> lateness = timerLateness([&] { return deadline.elapsed() < 5500; }).lateMs;
    releaseFreedHeap();
    out << "storm timer lateness p99 n=" << size << " rate=1000/s: " << percentile(lateness, 0.99) << " ms\n";
    out << "storm timer lateness max n=" << size
        << " rate=1000/s: " << *std::max_element(lateness.begin(), lateness.end()) << " ms\n";
    out << "storm publications n=" << size << " events=" << kEvents << ": " << publications << " count\n";
    out << "storm resident growth n=" << size << ": " << residentMB() - before << " MB\n";
}

} // namespace

int main(int argc, char **argv)
{
    // The heap shared among threads as the program shares it.
    HeapArenas::shareAmongThreads();
    QCoreApplication app(argc, argv);
    L10n::setForcedLanguage(u"en"_s);
    QTextStream out(stdout);

    for (const int size : sizesOrDefaults(argc, argv, {10000})) {
        benchMemory(out, size); // first, on a heap that has not grown yet
        out.flush();
        const SyntheticHome::Installation home = SyntheticHome::generate(size, 1);
        benchMerge(out, size, home);
        benchSnapshot(out, size, home);
        out.flush();
        benchConnectionSnapshot(out, size, home);
        out.flush();
        benchLive(out, size, home);
        out << "load average: " << loadAverage() << "\n";
        out.flush();
    }
    return 0;
}
