// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeScheduler.h"
#include "store/commands/CommandCoordinator.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using Command = CommandCoordinator::Command;

// An executor that keeps every command it is given and finishes it only when
// the test says so, counting how many calls were in flight at once.
struct RecordingExecutor {
    // Commands in the order they were handed over, including those finished at once.
    QList<Command> started;
    // Completions still to be called, oldest first. Some tests take one out directly to call it
    // late or twice; that bypasses finishOldest() and leaves inFlight one too high.
    QList<CommandCoordinator::Completion> open;
    int inFlight = 0;
    // Highest value inFlight has reached. It is meaningful in tests that end their calls through
    // finishOldest(), the one place where inFlight goes down.
    int mostInFlight = 0;
    bool finishAtOnce = false;

    // The returned function captures this, so the recorder has to stay at its address for as long
    // as a coordinator may call it.
    CommandCoordinator::Executor callback()
    {
        return [this](const Command &command, CommandCoordinator::Completion done) {
            started.append(command);
            // Returning here keeps the command out of open and inFlight, so a test using this mode
            // has nothing left to finish.
            if (finishAtOnce) {
                done();
                return;
            }
            ++inFlight;
            mostInFlight = std::max(mostInFlight, inFlight);
            open.append(done);
        };
    }

    // The count goes down and the completion leaves the list before it is called. If the call
    // started the next command on the spot, that one would then be counted correctly and not as an
    // overlap.
    void finishOldest()
    {
        QVERIFY(!open.isEmpty());
        --inFlight;
        open.takeFirst()();
    }

    QStringList services() const
    {
        QStringList result;
        for (const Command &command : started)
            result << command.entityId + u' ' + command.service;
        return result;
    }
};

// Adds the entity id that the light payloads carry. The tests use it both for what they submit and
// for what they expect, so the maps can be compared whole.
QVariantMap light(const QVariantMap &data)
{
    QVariantMap payload = data;
    payload.insert(u"entity_id"_s, u"light.sala"_s);
    return payload;
}

// One submission of a scripted sequence, made `after` the previous one.
struct Step {
    // Time to advance the fake clock before this submission; the first step of the sequences below
    // uses 0.
    std::chrono::milliseconds after;
    QString domain;
    QString service;
    QVariantMap payload;
    bool debounce;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class CommandCoordinatorTest : public QObject
{
    Q_OBJECT

    FakeScheduler m_scheduler;
    // Held by pointer so that init() can build a fresh one and a test can destroy it midway. Note
    // the two resets: m_coordinator.reset() destroys the coordinator, m_coordinator->reset() calls
    // its own method.
    std::unique_ptr<CommandCoordinator> m_coordinator;
    RecordingExecutor m_executor;

    // Takes the domain from the part of the entity id before the first dot, so "light.sala" gives
    // "light".
    QUuid submit(const QString &entityId, const QString &service, bool debounce = false,
                 const QVariantMap &payload = {})
    {
        const QString domain = entityId.section(u'.', 0, 0);
        return m_coordinator->submit(entityId, domain, service, payload, debounce, false);
    }

private Q_SLOTS:
    // Scheduler and recorder are assigned in place, so the reference and the captured pointer
    // given to the new coordinator stay valid for the whole test.
    void init()
    {
        m_scheduler = FakeScheduler();
        m_executor = RecordingExecutor();
        m_coordinator = std::make_unique<CommandCoordinator>(m_scheduler);
        m_coordinator->setExecutor(m_executor.callback());
    }

    // Destroys the coordinator while its scheduler and executor still exist, and before the next
    // init() overwrites them.
    void cleanup() { m_coordinator.reset(); }

    void executorIsNeverEnteredInsideSubmit()
    {
        // The store records the returned id before the command runs; the
        // executor checks it sees that id.
        QHash<QString, QUuid> currentIds;
        bool sawOwnId = false;
        m_coordinator->setExecutor([&](const Command &command, CommandCoordinator::Completion done) {
            sawOwnId = currentIds.value(command.entityId) == command.id;
            done();
        });
        // The id is stored only after submit() returns. An executor entered inside submit() would
        // look up a null id and leave sawOwnId false.
        currentIds[u"switch.fan"_s] = submit(u"switch.fan"_s, u"turn_on"_s);
        // False here fits both "not called yet" and "called too early". The check after runDue()
        // separates them, since a command already run would not run again and set it.
        QVERIFY(!sawOwnId);
        QCOMPARE(m_coordinator->queuedCommands().size(), 1);
        m_scheduler.runDue();
        QVERIFY(sawOwnId);
        QVERIFY(!m_coordinator->hasWorker());
    }

    // On the fake clock: 30 arrives at 0 ms, 70 at 50 ms, nothing has been sent at 169 ms, and 70
    // goes out at 170 ms. Had the second submission not restarted the window, a call would have
    // gone out at 120 ms.
    void debounceSendsOnlyTheLastValueAfterThePause()
    {
        submit(u"light.sala"_s, u"turn_on"_s, true, light({{u"brightness_pct"_s, 30}}));
        m_scheduler.advance(50ms);
        submit(u"light.sala"_s, u"turn_on"_s, true, light({{u"brightness_pct"_s, 70}}));
        m_scheduler.advance(119ms);
        QVERIFY(m_executor.started.isEmpty());
        m_scheduler.advance(1ms); // 120 ms after the second submission
        QCOMPARE(m_executor.started.size(), 1);
        QCOMPARE(m_executor.started[0].payload.value(u"brightness_pct"_s), QVariant(70));
        QCOMPARE(m_coordinator->pendingCount(), 0);
    }

    // Each row is a timed script and the payloads that must reach the executor, in order. The
    // window is 120 ms, so steps 60 ms apart fall inside it.
    void sequenceWithinTheWindow_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QList<QVariantMap>>("sent");

        const QVariantMap brightness = light({{u"brightness_pct"_s, 40}});
        const QVariantMap rgb = light({{u"rgb_color"_s, QVariantList{255, 0, 0}}});
        const QVariantMap kelvin = light({{u"color_temp_kelvin"_s, 3000}});

        QTest::newRow("brightness then colour merge into one call")
            << QList<Step>{{0ms, u"light"_s, u"turn_on"_s, brightness, true},
                           {60ms, u"light"_s, u"turn_on"_s, rgb, true}}
            << QList<QVariantMap>{light({{u"brightness_pct"_s, 40}, {u"rgb_color"_s, QVariantList{255, 0, 0}}})};
        // The last step comes 120 ms after the first but only 60 ms after the second, so the
        // window is still open. Brightness survives the merge, while the RGB colour gives way
        // because a light takes one kind of colour at a time.
        QTest::newRow("colour temperature drops the pending RGB colour")
            << QList<Step>{{0ms, u"light"_s, u"turn_on"_s, brightness, true},
                           {60ms, u"light"_s, u"turn_on"_s, rgb, true},
                           {60ms, u"light"_s, u"turn_on"_s, kelvin, true}}
            << QList<QVariantMap>{light({{u"brightness_pct"_s, 40}, {u"color_temp_kelvin"_s, 3000}})};
        QTest::newRow("RGB colour drops the pending colour temperature")
            << QList<Step>{{0ms, u"light"_s, u"turn_on"_s, kelvin, true}, {60ms, u"light"_s, u"turn_on"_s, rgb, true}}
            << QList<QVariantMap>{rgb};
        // At 121 ms the first window has run out, so brightness has been sent before the colour
        // arrives.
        QTest::newRow("a pause longer than the window sends both")
            << QList<Step>{{0ms, u"light"_s, u"turn_on"_s, brightness, true},
                           {121ms, u"light"_s, u"turn_on"_s, rgb, true}}
            << QList<QVariantMap>{brightness, rgb};
        // The extra key x shows the difference: a merge would have carried it over into the second
        // payload.
        QTest::newRow("a pending set_temperature is replaced, not merged")
            << QList<Step>{{0ms, u"climate"_s, u"set_temperature"_s, {{u"temperature"_s, 21.0}, {u"x"_s, 1}}, true},
                           {60ms, u"climate"_s, u"set_temperature"_s, {{u"temperature"_s, 22.5}}, true}}
            << QList<QVariantMap>{{{u"temperature"_s, 22.5}}};
        // The turn_off is not debounced, yet it still has to remove the waiting brightness.
        // Otherwise the light would be switched on again when the window ended.
        QTest::newRow("a toggle ends the pending brightness, which is never sent")
            << QList<Step>{{0ms, u"light"_s, u"turn_on"_s, brightness, true},
                           {60ms, u"light"_s, u"turn_off"_s, light({}), false}}
            << QList<QVariantMap>{light({})};
        // Merging needs the same service on both sides. The earlier turn_off disappears with its
        // transition.
        QTest::newRow("a pending turn_off is not merged into a debounced turn_on")
            << QList<Step>{{0ms, u"light"_s, u"turn_off"_s, light({{u"transition"_s, 2}}), true},
                           {60ms, u"light"_s, u"turn_on"_s, brightness, true}}
            << QList<QVariantMap>{brightness};
        // Both are turn_on, but only debounced submissions merge, so the brightness is lost and
        // the effect goes out alone.
        QTest::newRow("non-debounced turn_on after a pending one is not merged")
            << QList<Step>{{0ms, u"light"_s, u"turn_on"_s, brightness, true},
                           {60ms, u"light"_s, u"turn_on"_s, light({{u"effect"_s, u"colorloop"_s}}), false}}
            << QList<QVariantMap>{light({{u"effect"_s, u"colorloop"_s}})};
    }

    // Submits everything to the same entity, whatever the domain in the step, because debouncing
    // is tested per entity here.
    void sequenceWithinTheWindow()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QList<QVariantMap>, sent);
        // With calls finishing at once, the worker is free for the next command and the timing of
        // the steps alone decides what is sent.
        m_executor.finishAtOnce = true;
        for (const Step &step : steps) {
            m_scheduler.advance(step.after);
            (void)m_coordinator->submit(u"light.sala"_s, step.domain, step.service, step.payload, step.debounce, false);
        }
        // Well past the 120 ms window, so the last debounced command has gone out too.
        m_scheduler.advance(1s);
        QList<QVariantMap> payloads;
        for (const Command &command : std::as_const(m_executor.started))
            payloads << command.payload;
        QCOMPARE(payloads, sent);
    }

    void everySubmissionGetsItsOwnId()
    {
        const QUuid first = submit(u"light.sala"_s, u"turn_on"_s, true, light({{u"brightness_pct"_s, 10}}));
        // The merged command runs under the newer id; the first id is handed out but never reaches
        // the executor.
        const QUuid merged =
            submit(u"light.sala"_s, u"turn_on"_s, true, light({{u"rgb_color"_s, QVariantList{1, 2, 3}}}));
        QVERIFY(!first.isNull());
        QVERIFY(first != merged);
        m_scheduler.advance(120ms);
        QCOMPARE(m_executor.started.size(), 1);
        QCOMPARE(m_executor.started[0].id, merged);
    }

    // Turning off, locking and closing drop what their entity still has queued; turning on,
    // unlocking and opening do not. Each row lists the full run order as "entity service".
    void supersedingServiceEmptiesTheQueueOfItsEntityOnly_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("run");
        // switch.x is in both lists because it is already executing, and light.b because it is
        // another entity. The new light.a command comes last, behind light.b, as it joins the end
        // of the queue.
        const QStringList dropped{u"switch.x turn_on"_s, u"light.b turn_on"_s};
        const QStringList kept{u"switch.x turn_on"_s, u"light.a turn_on"_s, u"light.a turn_on"_s, u"light.b turn_on"_s};
        QTest::newRow("turn_off drops them") << u"turn_off"_s << dropped + QStringList{u"light.a turn_off"_s};
        QTest::newRow("lock drops them") << u"lock"_s << dropped + QStringList{u"light.a lock"_s};
        QTest::newRow("close_cover drops them") << u"close_cover"_s << dropped + QStringList{u"light.a close_cover"_s};
        QTest::newRow("turn_on keeps them") << u"turn_on"_s << kept + QStringList{u"light.a turn_on"_s};
        QTest::newRow("unlock keeps them") << u"unlock"_s << kept + QStringList{u"light.a unlock"_s};
        QTest::newRow("open_cover keeps them") << u"open_cover"_s << kept + QStringList{u"light.a open_cover"_s};
    }

    void supersedingServiceEmptiesTheQueueOfItsEntityOnly()
    {
        QFETCH(QString, service);
        QFETCH(QStringList, run);
        submit(u"switch.x"_s, u"turn_on"_s);
        // Without this the first command would still be queued; now it occupies the worker and the
        // following four have to wait.
        m_scheduler.runDue(); // switch.x is now executing
        submit(u"light.a"_s, u"turn_on"_s);
        submit(u"light.a"_s, u"turn_on"_s);
        submit(u"light.b"_s, u"turn_on"_s);
        submit(u"light.a"_s, service);
        // Finishing a call only frees the worker, and runDue() then lets it start the next one,
        // which refills open. The loop ends when nothing more is started.
        while (!m_executor.open.isEmpty()) {
            m_executor.finishOldest();
            m_scheduler.runDue();
        }
        QCOMPARE(m_executor.services(), run);
        QCOMPARE(m_executor.mostInFlight, 1);
    }

    void commandsSubmittedDuringExecutionRunAfterItInOrder()
    {
        submit(u"light.a"_s, u"turn_on"_s);
        m_scheduler.runDue();
        QCOMPARE(m_executor.started.size(), 1);
        submit(u"light.b"_s, u"turn_on"_s);
        submit(u"light.c"_s, u"turn_off"_s);
        // A whole second changes nothing: the queue waits for the completion, not for time to
        // pass.
        m_scheduler.advance(1s);
        QCOMPARE(m_executor.started.size(), 1); // waits for the first to finish
        m_executor.finishOldest();
        QCOMPARE(m_executor.started.size(), 1); // the worker moves on at the next turn
        m_scheduler.runDue();
        m_executor.finishOldest();
        m_scheduler.runDue();
        m_executor.finishOldest();
        m_scheduler.runDue();
        QCOMPARE(m_executor.services(),
                 (QStringList{u"light.a turn_on"_s, u"light.b turn_on"_s, u"light.c turn_off"_s}));
        QCOMPARE(m_executor.mostInFlight, 1);
        QVERIFY(!m_coordinator->hasWorker());
    }

    // All 5000 commands complete inside the executor and a single runDue() must drain them. A
    // worker that started the next command from within each completion would nest 5000 calls deep
    // on the stack.
    void completingAtOnceDoesNotRecurse()
    {
        m_executor.finishAtOnce = true;
        for (int i = 0; i < 5000; ++i)
            submit(u"switch.s%1"_s.arg(i), u"turn_on"_s);
        m_scheduler.runDue();
        QCOMPARE(m_executor.started.size(), 5000);
        QVERIFY(!m_coordinator->hasWorker());
    }

    void completionCalledTwiceCountsOnce()
    {
        submit(u"light.a"_s, u"turn_on"_s);
        submit(u"light.b"_s, u"turn_on"_s);
        submit(u"light.c"_s, u"turn_on"_s);
        m_scheduler.runDue();
        // Taken out and kept, so the same completion can be called twice.
        const CommandCoordinator::Completion first = m_executor.open.takeFirst();
        first();
        first();
        m_scheduler.runDue();
        // Two means light.a and light.b. If the second call counted, light.c would have started
        // while light.b was still open.
        QCOMPARE(m_executor.started.size(), 2);
    }

    void resetWhileDebouncingSendsNothing()
    {
        submit(u"light.sala"_s, u"turn_on"_s, true, light({{u"brightness_pct"_s, 50}}));
        m_coordinator->reset();
        // The timer itself must be gone from the scheduler, not merely find nothing to send when
        // it fires.
        QCOMPARE(m_scheduler.pendingCount(), 0);
        m_scheduler.advance(1s);
        QVERIFY(m_executor.started.isEmpty());
        // The generation is 1 after the first reset of a new coordinator.
        QCOMPARE(m_coordinator->generation(), 1);
    }

    void resetWhileExecutingLetsTheCallFinishAndDropsTheRest()
    {
        submit(u"light.a"_s, u"turn_on"_s);
        submit(u"light.b"_s, u"turn_on"_s);
        m_scheduler.runDue();
        // Taken out of open, so light.c's completion will later be the oldest one there.
        const CommandCoordinator::Completion inFlight = m_executor.open.takeFirst();
        QVERIFY(!inFlight.isCancelled());

        m_coordinator->reset();
        QVERIFY(inFlight.isCancelled());
        QVERIFY(m_coordinator->queuedCommands().isEmpty());

        // A new command does not wait for the old call.
        submit(u"light.c"_s, u"turn_on"_s);
        m_scheduler.runDue();
        QCOMPARE(m_executor.services(), (QStringList{u"light.a turn_on"_s, u"light.c turn_on"_s}));

        // The old call ends late and changes nothing: light.b never runs, and
        // the new worker keeps its place.
        inFlight();
        submit(u"light.d"_s, u"turn_on"_s);
        m_scheduler.advance(1s);
        // Still two: light.d waits behind light.c. Had the late completion of light.a been
        // credited to the new worker, light.d would have started alongside it.
        QCOMPARE(m_executor.started.size(), 2);
        m_executor.finishOldest();
        m_scheduler.runDue();
        QCOMPARE(m_executor.services(),
                 (QStringList{u"light.a turn_on"_s, u"light.c turn_on"_s, u"light.d turn_on"_s}));
    }

    // submit() has only scheduled the worker's first turn at this point, and the reset has to
    // cancel that turn as well as the queue.
    void resetBeforeTheFirstPumpRunsNothing()
    {
        submit(u"light.a"_s, u"turn_on"_s);
        m_coordinator->reset();
        m_scheduler.advance(1s);
        QVERIFY(m_executor.started.isEmpty());
        QVERIFY(!m_coordinator->hasWorker());
    }

    // The reset arrives while the worker is still inside the executor call. On return the worker
    // must notice that it is no longer current and leave light.b alone; a second call would show
    // in the counter.
    void resetInsideTheExecutorStopsTheWorker()
    {
        submit(u"light.a"_s, u"turn_on"_s);
        submit(u"light.b"_s, u"turn_on"_s);
        int calls = 0;
        m_coordinator->setExecutor([&](const Command &, CommandCoordinator::Completion done) {
            ++calls;
            m_coordinator->reset(); // as after a refused token
            QVERIFY(done.isCancelled());
            done();
        });
        m_scheduler.advance(1s);
        QCOMPARE(calls, 1);
    }

    // Commands that reach their turn with no executor are dropped, not held back, so installing
    // one afterwards does not bring light.a back.
    void withoutAnExecutorQueuedCommandsAreDiscarded()
    {
        m_coordinator->setExecutor({});
        submit(u"light.a"_s, u"turn_on"_s);
        m_scheduler.runDue();
        QVERIFY(!m_coordinator->hasWorker());
        m_coordinator->setExecutor(m_executor.callback());
        m_scheduler.advance(1s);
        QVERIFY(m_executor.started.isEmpty());
    }

    // Leaves both kinds of loose end: an executing call whose completion the test holds, and a
    // debounced command with its timer running.
    void destroyingTheCoordinatorLeavesNothingBehind()
    {
        submit(u"light.a"_s, u"turn_on"_s);
        m_scheduler.runDue();
        const CommandCoordinator::Completion inFlight = m_executor.open.takeFirst();
        submit(u"light.b"_s, u"turn_on"_s, true, light({}));
        // Destroys the object through the unique_ptr. The completion outlives it, so calling it
        // below must not touch the coordinator.
        m_coordinator.reset();
        QCOMPARE(m_scheduler.pendingCount(), 0);
        QVERIFY(inFlight.isCancelled());
        inFlight();
        m_scheduler.advance(1s);
        QCOMPARE(m_executor.started.size(), 1);
    }
};

// No display is needed, and time comes from the fake scheduler, so the tests do not actually wait.
QTEST_GUILESS_MAIN(CommandCoordinatorTest)
#include "tst_commandcoordinator.moc"
