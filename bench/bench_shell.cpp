// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application shell's figures, one line each:
// - start to tray item registered: from starting the `moxel` program to a
//   StatusNotifierWatcher receiving its item (median of several starts), and
//   the program's own CPU time until then;
// - idle wakeups and CPU of the running program while nothing happens;
// - the first opening of the popover in a shell holding a 5,000- and a
//   10,000-entity home, clicked once the start is over (to its first frame);
// - the memory of that shell with the popover opened once: private dirty, resident and PSS (medians of five
//   processes; one process varies by a few MB), at rest (once the application has handed back the heap it
//   freed, a few seconds after the popover closed) and just after closing.
// Those last figures come from a stand-in: the real store and shell in the
// benchmark's own process, synced from a fixture without the client.
// The shipped program itself, `moxel` connected with its real client over the
// loopback to the fake server serving a synthetic home (its token in a
// keyring on a private bus, as tests/connection/run-with-keyring.sh provides),
// read from outside the process (medians of three processes):
// - its memory once the popover was opened once (clicked through the tray
//   item) and the heap handed back: private dirty, resident and PSS from
//   /proc/<pid>/smaps_rollup;
// - the longest main-thread stall after start (to a while after the popover
//   was built) and on a reconnect to the unchanged home, which the program
//   reports when MOXEL_STALL_LOG names a file, with the main thread's CPU
//   time in that stall and the whole process's CPU time over the phase;
// - the longest main-thread stall of the popover's first opening, from the
//   click on the tray item to a second after it.
// Everything runs on a private D-Bus bus and the offscreen platform: the
// benchmark restarts itself inside tests/shell/run-with-desktop.sh when it is
// not already there.

#include "BenchMeasures.h"
#include "FakeHomeAssistant.h"
#include "FakeStatusNotifierWatcher.h"
#include "StoreFixture.h"
#include "SyntheticHome.h"
#include "connection/storage/KeychainHelper.h"
#include "shell/AppDelegate.h"
#include "shell/HomeAssistantShellStore.h"
#include "shell/windows/PopoverWindow.h"
#include "store/HomeAssistantStore.h"
#include "store/merge/HeapHandBack.h"
#include "ui/kit/KitSetup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <malloc.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace BenchMeasures;

namespace {

constexpr int kStarts = 7;
constexpr int kIdleSeconds = 5;
constexpr int kMemoryRuns = 5; // processes per size; the median is printed

void wait(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Started {
    std::unique_ptr<QProcess> process;
    double milliseconds = -1;
    double cpuMilliseconds = -1; // the program's own CPU time until then
};

Started startMoxel(const QString &runtime)
{
    FakeStatusNotifierWatcher watcher;
    watcher.start();
    Started started;
    started.process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    started.process->setProcessEnvironment(environment);
    started.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    started.process->start(QStringLiteral(MOXEL_EXECUTABLE), {});
    const QDeadlineTimer deadline(20000);
    while (watcher.registeredItems().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!watcher.registeredItems().isEmpty()) {
        started.milliseconds = elapsedMs(timer);
        started.cpuMilliseconds = processCpuMs(started.process->processId());
    }
    watcher.stop();
    return started;
}

void stop(QProcess &process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    process.waitForFinished(10000);
}

void measureStartAndIdle(QTextStream &out)
{
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int i = 0; i < kStarts; ++i) {
        QTemporaryDir runtime;
        Started started = startMoxel(runtime.path());
        if (started.milliseconds >= 0) {
            times.push_back(started.milliseconds);
            cpuTimes.push_back(started.cpuMilliseconds);
        }

        if (i + 1 == kStarts) {
            // The last one stays up a while doing nothing.
            const qint64 pid = started.process->processId();
            // Idle once the start is over and the popover built.
            wait(AppDelegate::popoverBuildDelayMs + 1500);
            const QList<QByteArray> switches{"voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"};
            const qint64 wakeupsBefore = statusCounter(pid, switches);
            const double cpuBefore = processCpuMs(pid);
            wait(kIdleSeconds * 1000);
            const qint64 wakeups = statusCounter(pid, switches) - wakeupsBefore;
            const double cpuSeconds = (processCpuMs(pid) - cpuBefore) / 1000.0;
            out << "idle wakeups n=" << kIdleSeconds
                << "s (sample home, no server): " << QString::number(double(wakeups) / kIdleSeconds, 'f', 1) << " /s\n";
            out << "idle CPU n=" << kIdleSeconds
                << "s (sample home, no server): " << QString::number(100.0 * cpuSeconds / kIdleSeconds, 'f', 2)
                << " %\n";
        }
        stop(*started.process);
    }
    if (times.empty()) {
        out << "start to tray item n=" << kStarts << ": failed\n";
    } else {
        out << "start to tray item n=" << kStarts << " (median): " << QString::number(median(times), 'f', 1) << " ms\n";
        out << "start to tray item process CPU n=" << kStarts
            << " (median): " << QString::number(median(cpuTimes), 'f', 1) << " ms\n";
    }
    out << "load average during starts: " << loadAverage() << "\n";
    out.flush();
}

// In a process of its own, so nothing else the benchmark did counts.
int rssChild(int argc, char **argv, int entities)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    KitSetup::prepareApplication();
    // A tray host, as on a desktop: the item goes to it, no fallback icon.
    FakeStatusNotifierWatcher watcher;
    watcher.start();

    // The real store, synced with the home; only the server's side is a
    // stand-in. The server's answer is gone once the store has it, as in the
    // application.
    StoreFixture fixture;
    fixture.testModels = false;
    {
        const SyntheticHome::Installation home = SyntheticHome::generate(entities);
        fixture.startSynced(QJsonDocument::fromJson(home.statesJson).array(),
                            QJsonDocument::fromJson(home.areasJson).array());
    }
    fixture.store->view()->setShowingSettings(false); // a configured user: no settings window at launch
    auto store = std::make_unique<HomeAssistantShellStore>(*fixture.store);
    AppDelegate delegate(std::move(store), AppDelegate::systemServices());
    delegate.applicationDidFinishLaunching();
    // Someone clicks the item once the start is over, the popover built by
    // then: the time to its first frame, and the UI thread's CPU time.
    wait(AppDelegate::popoverBuildDelayMs + 700);
    double openingMs = -1;
    double openingCpuMs = -1;
    QElapsedTimer timer;
    const double cpuBefore = threadCpuMs();
    QObject::connect(delegate.popover(), &QQuickWindow::frameSwapped, &app, [&] {
        if (openingMs < 0) {
            openingMs = elapsedMs(timer);
            openingCpuMs = threadCpuMs() - cpuBefore;
        }
    });
    timer.start();
    delegate.showPopover({});
    wait(500);
    delegate.popover()->dismiss();
    wait(300);
    // One line of figures for the parent, which prints the medians of
    // several children: the opening's time and CPU time, then private dirty,
    // resident and PSS just after closing and once the application has
    // handed back the heap it freed (a while after the popover closed).
    QTextStream out(stdout);
    const auto print = [&out] {
        const Memory memory = processMemory();
        out << ' ' << memory.privateDirtyMB << ' ' << memory.residentMB << ' ' << memory.proportionalMB;
    };
    out << "figures " << openingMs << ' ' << openingCpuMs;
    print();
    // The store's clock is the fixture's: its hand-back runs when it moves.
    fixture.scheduler.advance(HeapHandBack::quietPeriod);
    wait(1000);
    print();
    out << '\n';
    out.flush();
    return 0;
}

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Turns the loop until `done` holds or `ms` passed; whether it held.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct Stall {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
};

// The longest stall the program logged that began within [from, to).
Stall longestStall(const QString &log, double from, double to)
{
    QFile file(log);
    Stall longest;
    if (!file.open(QIODevice::ReadOnly))
        return longest;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3)
            continue;
        const double start = fields[0].toDouble();
        if (start >= from && start < to && fields[1].toDouble() > longest.milliseconds)
            longest = {fields[1].toDouble(), fields[2].toDouble()};
    }
    return longest;
}

// The shipped program against the fake server, inside
// run-with-keyring.sh: one line "figures" of the start's stall and its CPU
// time, private dirty, resident and PSS at rest after one opening, the
// reconnect's stall and its CPU time, and the process's CPU time over the
// start and over the reconnect.
int shippedChild(int argc, char **argv, int entities)
{
    QCoreApplication app(argc, argv);
    FakeHomeAssistant server;
    {
        const SyntheticHome::Installation home = SyntheticHome::generate(entities);
        QList<QJsonObject> states;
        for (const QJsonValue &value : arrayOf(home.statesJson))
            states.append(value.toObject());
        server.setStates(states);
        server.setAreas(arrayOf(home.areasJson));
    }
    // As Home Assistant sends them: the client inflates them.
    server.setCompressesAnswers(true);
    if (!server.listen()) {
        std::fputs("bench_shell: the fake server does not listen\n", stderr);
        return 2;
    }
    if (KeychainHelper::saveConnection(server.baseURL(), server.token())) {
        std::fputs("bench_shell: cannot save the connection (no keyring?)\n", stderr);
        return 3;
    }
    FakeStatusNotifierWatcher watcher;
    watcher.start();
    QTemporaryDir runtime;
    const QString log = runtime.filePath(u"stalls"_s);
    QProcess moxel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"MOXEL_STALL_LOG"_s, log);
    moxel.setProcessEnvironment(environment);
    moxel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double launched = monotonicMs();
    moxel.start(QStringLiteral(MOXEL_EXECUTABLE), {});
    const qint64 pid = moxel.processId();
    if (!waitUntil([&] { return !watcher.registeredItems().isEmpty() && server.isSubscribed(); }, 90000)) {
        std::fputs("bench_shell: moxel did not connect\n", stderr);
        stop(moxel);
        return 4;
    }
    // The start: until a while after the popover was built.
    const double startEnd = launched + AppDelegate::popoverBuildDelayMs + 3000;
    waitUntil([&] { return monotonicMs() >= startEnd; }, 60000);
    const Stall start = longestStall(log, launched, startEnd);
    if (qEnvironmentVariableIsSet("MOXEL_BENCH_VERBOSE")) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.size() == 3)
                    std::fprintf(stderr, "stall at %.0f ms after launch: %s ms, CPU %s ms\n",
                                 fields[0].toDouble() - launched, fields[1].constData(), fields[2].constData());
            }
        }
    }
    const double startCpu = processCpuMs(pid);

    // One click on the tray item opens the popover, one more closes it; the
    // heap goes back a while after.
    const double clicked = monotonicMs();
    watcher.callItem(u"/StatusNotifierItem"_s, u"org.kde.StatusNotifierItem"_s, u"Activate"_s, {500, 12});
    wait(1000);
    // The first opening: the turns from the click to the popover's first
    // frame and after it.
    const Stall opening = longestStall(log, clicked, clicked + 1000);
    watcher.callItem(u"/StatusNotifierItem"_s, u"org.kde.StatusNotifierItem"_s, u"Activate"_s, {500, 12});
    wait(int(HeapHandBack::quietPeriod.count()) + 1500);
    const Memory memory = processMemory(pid);

    // The server drops the connection; the client comes back to the same
    // home and takes its snapshot again.
    const double dropped = monotonicMs();
    const double cpuBefore = processCpuMs(pid);
    server.abortSocket();
    waitUntil([&] { return !server.isSubscribed(); }, 10000);
    const bool back = waitUntil([&] { return server.isSubscribed(); }, 60000);
    wait(3000); // the snapshot mapped and published
    const double reconnectEnd = monotonicMs();
    const Stall reconnect = back ? longestStall(log, dropped, reconnectEnd) : Stall{-1, -1};
    const double reconnectCpu = processCpuMs(pid) - cpuBefore;
    stop(moxel);

    QTextStream out(stdout);
    out << "figures " << start.milliseconds << ' ' << start.cpuMilliseconds << ' ' << memory.privateDirtyMB << ' '
        << memory.residentMB << ' ' << memory.proportionalMB << ' ' << reconnect.milliseconds << ' '
        << reconnect.cpuMilliseconds << ' ' << startCpu << ' ' << reconnectCpu << ' ' << opening.milliseconds << ' '
        << opening.cpuMilliseconds << '\n';
    return 0;
}

// Adds the "figures" line a measuring child printed to `figures`, one list
// per figure; a line of another count of figures is not the child's.
void collectFigures(QProcess &child, std::vector<std::vector<double>> &figures)
{
    const qsizetype count = qsizetype(figures.size());
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != count + 1 || fields.first() != "figures")
            continue;
        for (qsizetype i = 0; i < count; ++i)
            figures[size_t(i)].push_back(fields.at(i + 1).toDouble());
    }
}

// The shipped program's figures, medians of a few processes of their own.
void measureShippedProgram(QTextStream &out)
{
    constexpr int kFigures = 11;
    constexpr int kShippedRuns = 3;
    for (const int entities : {5000, 10000, 1000}) {
        std::vector<std::vector<double>> figures(kFigures);
        for (int run = 0; run < kShippedRuns; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(MOXEL_KEYRING_WRAPPER),
                        {QCoreApplication::applicationFilePath(), u"--shipped-child"_s, QString::number(entities)});
            child.waitForFinished(240000);
            collectFigures(child, figures);
        }
        const QString n = QString::number(entities);
        if (figures.front().empty()) {
            out << "shipped program n=" << n << ": failed\n";
            continue;
        }
        const auto figure = [&](int i) { return QString::number(median(figures[i]), 'f', 1); };
        if (entities == 5000) {
            out << "process private dirty n=5000 (shipped program, popover opened once): " << figure(2)
                << " MB (resident " << figure(3) << " MB, PSS " << figure(4) << " MB)\n";
            out << "longest main-thread stall n=5000 (shipped program, start): " << figure(0) << " ms (main-thread CPU "
                << figure(1) << " ms; process CPU to then " << figure(7) << " ms)\n";
            out << "longest main-thread stall n=5000 (shipped program, first opening): " << figure(9)
                << " ms (main-thread CPU " << figure(10) << " ms)\n";
        } else {
            out << "longest main-thread stall n=" << n << " (shipped program, reconnect): " << figure(5)
                << " ms (main-thread CPU " << figure(6) << " ms; process CPU over the reconnect " << figure(8)
                << " ms)\n";
        }
        out.flush();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--rss-child") == 0)
        return rssChild(argc, argv, QByteArray(argv[2]).toInt());
    if (argc > 2 && qstrcmp(argv[1], "--shipped-child") == 0)
        return shippedChild(argc, argv, QByteArray(argv[2]).toInt());

    if (qEnvironmentVariableIsEmpty("MOXEL_TEST_ROOT")) {
        // Not on a private bus yet: start again inside one.
        const QByteArray wrapper = MOXEL_DESKTOP_WRAPPER;
        // The wrapper ends its command after four minutes unless told
        // otherwise; the benchmark runs for several.
        if (qEnvironmentVariableIsEmpty("MOXEL_TEST_DEADLINE"))
            qputenv("MOXEL_TEST_DEADLINE", "1800");
        execl(wrapper.constData(), wrapper.constData(), argv[0], static_cast<char *>(nullptr));
        perror("bench_shell: cannot start the private desktop");
        return 1;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    measureStartAndIdle(out);
    measureShippedProgram(out);

    // Each size in a few processes of its own: the medians.
    for (const int entities : {5000, 10000}) {
        constexpr int kFigures = 8;
        std::vector<std::vector<double>> figures(kFigures);
        for (int run = 0; run < kMemoryRuns; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {u"--rss-child"_s, QString::number(entities)});
            child.waitForFinished(180000);
            if (child.exitCode() != 0)
                return child.exitCode();
            collectFigures(child, figures);
        }
        if (figures.front().empty()) {
            out << "process private dirty n=" << entities << " (stand-in, popover opened once): failed\n";
            continue;
        }
        out << "popover first opening n=" << entities
            << " (stand-in shell, built after start): " << QString::number(median(figures[0]), 'f', 1) << " ms\n";
        out << "popover first opening UI-thread CPU n=" << entities
            << " (stand-in shell, built after start): " << QString::number(median(figures[1]), 'f', 1) << " ms\n";
        const char *names[] = {"process private dirty", "process resident", "process PSS"};
        for (const bool atRest : {true, false}) {
            for (int i = 0; i < 3; ++i) {
                out << names[i] << " n=" << entities
                    << (atRest ? " (stand-in, popover opened once)" : " (stand-in, popover just closed)") << ": "
                    << QString::number(median(figures[2 + (atRest ? 3 : 0) + i]), 'f', 1) << " MB\n";
            }
        }
        out.flush();
    }
    out << "load average: " << loadAverage() << "\n";
    return 0;
}
