// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command queue on the real event loop: a burst of taps on one dimmer,
// each within the debounce window of the previous one; taps slower than the
// window; and how long a command that is not debounced waits before the
// executor gets it. One line per
// figure.

#include "BenchMeasures.h"
#include "store/EventLoopScheduler.h"
#include "store/commands/CommandCoordinator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Burst {
    int calls = 0;
    int lastBrightness = 0;
    double releaseAfterLastTapMs = 0;
};

// `taps` brightness values, `gap` apart, then waits well past the window.
Burst dimmerBurst(int taps, std::chrono::milliseconds gap)
{
    EventLoopScheduler scheduler;
    CommandCoordinator coordinator(scheduler);
    Burst result;
    QElapsedTimer sinceLastTap;
    coordinator.setExecutor([&](const CommandCoordinator::Command &command, CommandCoordinator::Completion done) {
        ++result.calls;
        result.lastBrightness = command.payload.value(u"brightness_pct"_s).toInt();
        result.releaseAfterLastTapMs = BenchMeasures::elapsedMs(sinceLastTap);
        done();
    });

    QEventLoop loop;
    QTimer tapper;
    tapper.setTimerType(Qt::PreciseTimer);
    tapper.setInterval(gap);
    int tapped = 0;
    QObject::connect(&tapper, &QTimer::timeout, [&] {
        ++tapped;
        const QVariantMap payload{{u"entity_id"_s, u"light.sala"_s}, {u"brightness_pct"_s, tapped}};
        (void)coordinator.submit(u"light.sala"_s, u"light"_s, u"turn_on"_s, payload, true, false);
        sinceLastTap.start();
        if (tapped == taps) {
            tapper.stop();
            QTimer::singleShot(CommandCoordinator::debounceDelay * 4, &loop, &QEventLoop::quit);
        }
    });
    tapper.start();
    loop.exec();
    return result;
}

// From submit() to the executor's call, for commands that are not debounced.
std::vector<double> handOverLatencies(int samples)
{
    EventLoopScheduler scheduler;
    CommandCoordinator coordinator(scheduler);
    std::vector<double> latencies;
    QElapsedTimer sinceSubmit;
    QEventLoop loop;
    const auto submitNext = [&] {
        sinceSubmit.start();
        (void)coordinator.submit(u"switch.s"_s, u"switch"_s, u"turn_on"_s, {{u"entity_id"_s, u"switch.s"_s}}, false,
                                 false);
    };
    coordinator.setExecutor([&](const CommandCoordinator::Command &, CommandCoordinator::Completion done) {
        latencies.push_back(BenchMeasures::elapsedMs(sinceSubmit));
        done();
        if (int(latencies.size()) == samples)
            loop.quit();
        else
            QTimer::singleShot(0, submitNext);
    });
    submitNext();
    loop.exec();
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    constexpr int taps = 100;
    const Burst burst = dimmerBurst(taps, 1ms);
    out << "dimmer burst service calls n=" << taps << " taps 1 ms apart: " << burst.calls << " calls\n";
    out << "dimmer burst value sent n=" << taps << " taps: " << burst.lastBrightness << " %\n";
    out << "dimmer burst call after last tap n=" << taps
        << " taps: " << QString::number(burst.releaseAfterLastTapMs, 'f', 1) << " ms\n";
    out.flush();

    // Pauses longer than the window each let one value through.
    constexpr int slowTaps = 20;
    const Burst spread = dimmerBurst(slowTaps, 150ms);
    out << "dimmer slow taps service calls n=" << slowTaps << " taps 150 ms apart: " << spread.calls << " calls\n";
    out.flush();

    constexpr int samples = 1000;
    const std::vector<double> latencies = handOverLatencies(samples);
    out << "hand-over to executor, not debounced, median n=" << samples << ": "
        << QString::number(latencies[latencies.size() / 2], 'f', 3) << " ms\n";
    out << "hand-over to executor, not debounced, worst n=" << samples << ": "
        << QString::number(latencies.back(), 'f', 3) << " ms\n";
    return 0;
}
