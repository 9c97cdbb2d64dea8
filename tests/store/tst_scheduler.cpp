// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeScheduler.h"
#include "TestWait.h"
#include "store/EventLoopScheduler.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Holds the real and the virtual scheduler to the same rules: tasks run in due order, and not at
// all once cancelled or once their context is gone. EventLoopScheduler needs the event loop to
// run, so its tests wait; FakeScheduler moves only in advance(), so exact times can be compared.
class SchedulerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realTasksRunLaterInDueOrder()
    {
        EventLoopScheduler scheduler;
        QStringList order;
        // Scheduled first but due last, so running tasks in the order they were given would fail.
        scheduler.schedule(30ms, nullptr, [&] { order << u"late"_s; });
        scheduler.schedule(0ms, nullptr, [&] { order << u"soon"_s; });
        QVERIFY(order.isEmpty()); // never inside schedule()
        QTRY_COMPARE(order, (QStringList{u"soon"_s, u"late"_s}));
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void realTasksAreCancelledByIdOrByTheirContext()
    {
        EventLoopScheduler scheduler;
        bool cancelledRan = false, orphanRan = false, keptRan = false;
        const auto id = scheduler.schedule(0ms, nullptr, [&] { cancelledRan = true; });
        auto *context = new QObject;
        scheduler.schedule(0ms, context, [&] { orphanRan = true; });
        // Due after the other two, so once it has run they would have had their turn.
        scheduler.schedule(5ms, nullptr, [&] { keptRan = true; });
        scheduler.cancel(id);
        scheduler.cancel(id + 100); // unknown ids are ignored
        delete context;
        QTRY_VERIFY(keptRan);
        QVERIFY(!cancelledRan);
        QVERIFY(!orphanRan);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void aContextOutlivingItsTasksKeepsNoWatchOnThem()
    {
        // The store schedules for the life of the process: what a task
        // leaves behind once it has run or been cancelled must not add up.
        struct Context : QObject {
            // receivers() is protected in QObject, hence the subclass.
            [[nodiscard]] int watchers() const { return receivers(SIGNAL(destroyed(QObject *))); }
        } context;
        EventLoopScheduler scheduler;
        const int before = context.watchers();
        int ran = 0;
        for (int i = 0; i < 100; ++i)
            scheduler.schedule(0ms, &context, [&] { ++ran; });
        for (int i = 0; i < 100; ++i)
            scheduler.cancel(scheduler.schedule(1h, &context, [] {}));
        // Only the 100 tasks still waiting watch the context; the 100 cancelled ones have already
        // let go, or this would be 200 more.
        QCOMPARE(context.watchers(), before + 100);
        QTRY_COMPARE(ran, 100);
        QCOMPARE(context.watchers(), before);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void virtualTimeRunsWhatFallsDueInOrder()
    {
        FakeScheduler scheduler;
        QList<qint64> seen;
        scheduler.schedule(35ms, nullptr, [&] {
            seen << scheduler.monotonicMs();
            // The minus sign marks the nested task, which falls due at 35 and so records -35.
            scheduler.schedule(0ms, nullptr, [&] { seen << -scheduler.monotonicMs(); });
            scheduler.schedule(100ms, nullptr, [&] { seen << scheduler.monotonicMs(); });
        });
        scheduler.schedule(10ms, nullptr, [&] { seen << scheduler.monotonicMs(); });
        QCOMPARE(scheduler.nextDueInMs(), 10);
        scheduler.advance(40ms);
        // One advance also runs what its tasks schedule, if due by 40. The other nested task is
        // due at 35 + 100 = 135, which leaves 95.
        QCOMPARE(seen, (QList<qint64>{10, 35, -35}));
        QCOMPARE(scheduler.monotonicMs(), 40);
        QCOMPARE(scheduler.nextDueInMs(), 95);
        scheduler.advance(95ms);
        QCOMPARE(seen.last(), 135);
        // A new FakeScheduler shows the starting time, from which the clock has moved 40 + 95 ms.
        QCOMPARE(scheduler.wallClock(), FakeScheduler().wallClock().addMSecs(135));
    }

    void virtualTasksRespectCancelAndContext()
    {
        FakeScheduler scheduler;
        int runs = 0;
        const auto id = scheduler.schedule(1ms, nullptr, [&] { ++runs; });
        auto *context = new QObject;
        scheduler.schedule(1ms, context, [&] { ++runs; });
        scheduler.cancel(id);
        delete context;
        scheduler.advance(5ms);
        QCOMPARE(runs, 0);
        QCOMPARE(scheduler.pendingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
