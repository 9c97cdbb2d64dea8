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
// Everything runs on a private D-Bus bus and the offscreen platform: the
// benchmark restarts itself inside tests/shell/run-with-desktop.sh when it is
// not already there.

#include "BenchMeasures.h"
#include "FakeStatusNotifierWatcher.h"
#include "StoreFixture.h"
#include "SyntheticHome.h"
#include "shell/AppDelegate.h"
#include "shell/HomeAssistantShellStore.h"
#include "shell/windows/PopoverWindow.h"
#include "store/HomeAssistantStore.h"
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
    wait(int(AppDelegate::defaultHeapTrimDelay.count()) + 1000);
    print();
    out << '\n';
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--rss-child") == 0)
        return rssChild(argc, argv, QByteArray(argv[2]).toInt());

    if (qEnvironmentVariableIsEmpty("MOXEL_TEST_ROOT")) {
        // Not on a private bus yet: start again inside one.
        const QByteArray wrapper = MOXEL_DESKTOP_WRAPPER;
        execl(wrapper.constData(), wrapper.constData(), argv[0], static_cast<char *>(nullptr));
        perror("bench_shell: cannot start the private desktop");
        return 1;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    measureStartAndIdle(out);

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
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.size() != kFigures + 1 || fields.first() != "figures")
                    continue;
                for (int i = 0; i < kFigures; ++i)
                    figures[i].push_back(fields.at(i + 1).toDouble());
            }
        }
        if (figures.front().empty()) {
            out << "process private dirty n=" << entities << " (popover opened once): failed\n";
            continue;
        }
        out << "popover first opening n=" << entities
            << " (shell, built after start): " << QString::number(median(figures[0]), 'f', 1) << " ms\n";
        out << "popover first opening UI-thread CPU n=" << entities
            << " (shell, built after start): " << QString::number(median(figures[1]), 'f', 1) << " ms\n";
        const char *names[] = {"process private dirty", "process resident", "process PSS"};
        for (const bool atRest : {true, false}) {
            for (int i = 0; i < 3; ++i) {
                out << names[i] << " n=" << entities << (atRest ? " (popover opened once)" : " (popover just closed)")
                    << ": " << QString::number(median(figures[2 + (atRest ? 3 : 0) + i]), 'f', 1) << " MB\n";
            }
        }
        out.flush();
    }
    out << "load average: " << loadAverage() << "\n";
    return 0;
}
