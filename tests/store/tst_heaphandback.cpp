// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeScheduler.h"
#include "store/merge/HeapHandBack.h"

#include <QObject>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

constexpr auto kQuiet = HeapHandBack::quietPeriod;

// What happens to the requests: at each step the clock moves on by `after`,
// then (when `ask`) the heap is asked back, with a window on screen or not.
struct Step {
    std::chrono::milliseconds after;
    bool ask;
    bool windowShows;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

// The one wait before the freed heap goes back: after the last request, a
// quiet period, and never while a window shows.
class TestHeapHandBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsBackOnceTheHomeIsQuiet_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("handedBack");

        QTest::newRow("nothing asked, nothing handed back") << QList<Step>{{kQuiet * 3, false, false}} << 0;
        QTest::newRow("one request is handed back a quiet period later")
            << QList<Step>{{0ms, true, false}, {kQuiet, false, false}} << 1;
        QTest::newRow("not before the quiet period is over")
            << QList<Step>{{0ms, true, false}, {kQuiet - 1ms, false, false}} << 0;
        QTest::newRow("a request within the quiet period puts the hand-back off")
            << QList<Step>{{0ms, true, false}, {kQuiet - 1ms, true, false}, {kQuiet - 1ms, false, false}} << 0;
        QTest::newRow("requests in a row are handed back once")
            << QList<Step>{{0ms, true, false}, {1s, true, false}, {1s, true, false}, {kQuiet * 2, false, false}} << 1;
        QTest::newRow("requests a quiet period apart are handed back each")
            << QList<Step>{{0ms, true, false}, {kQuiet, true, false}, {kQuiet, false, false}} << 2;
        QTest::newRow("nothing while a window shows when the period ends")
            << QList<Step>{{0ms, true, true}, {kQuiet * 2, false, true}} << 0;
        QTest::newRow("the window's closing asks again, and that is handed back")
            << QList<Step>{{0ms, true, true}, {kQuiet * 2, false, true}, {1s, true, false}, {kQuiet, false, false}}
            << 1;
    }

    void handsBackOnceTheHomeIsQuiet()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(int, handedBack);
        FakeScheduler scheduler;
        QObject context;
        bool windowShows = false;
        int handBacks = 0;
        HeapHandBack heap(
            scheduler, &context, [&] { return windowShows; }, [&] { ++handBacks; });
        for (const Step &step : std::as_const(steps)) {
            scheduler.advance(step.after);
            windowShows = step.windowShows;
            if (step.ask)
                heap.handBackLater();
        }
        scheduler.runDue();
        QCOMPARE(handBacks, handedBack);
    }
};

QTEST_GUILESS_MAIN(TestHeapHandBack)
#include "tst_heaphandback.moc"
