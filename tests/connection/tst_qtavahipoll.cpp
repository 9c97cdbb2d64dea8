// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt event loop as Avahi's main loop, driven through the AvahiPoll table
// the way the Avahi client library drives it: watches on a pipe, time-outs,
// and objects freed or re-armed from inside their own callbacks (Avahi and
// D-Bus do both). Run under ASan, a freed object that is touched again fails.

#include "Awaited.h"
#include "connection/discovery/QtAvahiPoll.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

timeval inMilliseconds(int ms)
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tv.tv_usec += ms * 1000;
    tv.tv_sec += tv.tv_usec / 1000000;
    tv.tv_usec %= 1000000;
    return tv;
}

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { QVERIFY(::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0); }
    ~Pipe()
    {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
    void closeWriter()
    {
        ::close(fds[1]);
        fds[1] = -1;
    }
    void put() const { QCOMPARE(::write(fds[1], "x", 1), ssize_t(1)); }
    int reader() const { return fds[0]; }
};

// What one watch callback saw, and what it does to the poll's objects.
struct WatchProbe {
    explicit WatchProbe(QtAvahiPoll &poll) : api(poll.api()), poll(&poll) { }

    // A watch on `fd` for `events` that reports to this probe.
    AvahiWatch *watch(int fd, AvahiWatchEvent events) { return api->watch_new(api, fd, events, &callback, this); }

    const AvahiPoll *api = nullptr;
    QtAvahiPoll *poll = nullptr;
    int calls = 0;
    AvahiWatchEvent passed{};
    AvahiWatchEvent reported{}; // watch_get_events inside the callback
    bool freeSelf = false;
    AvahiWatch *other = nullptr; // freed from this callback when set
    bool dispatching = false;

    static void callback(AvahiWatch *w, int fd, AvahiWatchEvent event, void *userdata)
    {
        auto *probe = static_cast<WatchProbe *>(userdata);
        ++probe->calls;
        probe->passed = event;
        probe->reported = probe->api->watch_get_events(w);
        probe->dispatching = probe->poll->isDispatching();
        char byte;
        while (::read(fd, &byte, 1) > 0) { }
        if (probe->other) {
            probe->api->watch_free(probe->other);
            probe->other = nullptr;
        }
        if (probe->freeSelf)
            probe->api->watch_free(w);
    }
};

struct TimeoutProbe {
    explicit TimeoutProbe(QtAvahiPoll &poll) : api(poll.api()) { }

    // A time-out due at `deadline` (none: not armed) that reports to this probe.
    AvahiTimeout *timeout(const timeval *deadline) { return api->timeout_new(api, deadline, &callback, this); }

    const AvahiPoll *api = nullptr;
    int calls = 0;
    int rearmTimes = 0; // re-arms itself this many times from its callback
    bool freeSelf = false;

    static void callback(AvahiTimeout *t, void *userdata)
    {
        auto *probe = static_cast<TimeoutProbe *>(userdata);
        ++probe->calls;
        if (probe->rearmTimes > 0) {
            --probe->rearmTimes;
            const timeval soon = inMilliseconds(0);
            probe->api->timeout_update(t, &soon);
        } else if (probe->freeSelf) {
            probe->api->timeout_free(t);
        }
    }
};

} // namespace

class TestQtAvahiPoll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWatchReportsWhatHappenedAndMayFreeItselfInItsCallback()
    {
        QtAvahiPoll poll;
        Pipe pipe;
        WatchProbe probe(poll);
        probe.freeSelf = true;
        probe.watch(pipe.reader(), AVAHI_WATCH_IN);

        pipe.put();
        QTRY_COMPARE(probe.calls, 1);
        QCOMPARE(probe.passed, AVAHI_WATCH_IN);
        QCOMPARE(probe.reported, AVAHI_WATCH_IN);
        QVERIFY(probe.dispatching);
        QVERIFY(!poll.isDispatching());

        // Freed: more data wakes nothing.
        pipe.put();
        settle();
        QCOMPARE(probe.calls, 1);
    }

    void aWatchMayFreeAnotherWatchInItsCallback()
    {
        QtAvahiPoll poll;
        Pipe first;
        Pipe second;
        WatchProbe victim(poll);
        WatchProbe killer(poll);
        killer.other = victim.watch(second.reader(), AVAHI_WATCH_IN);
        killer.freeSelf = true;
        killer.watch(first.reader(), AVAHI_WATCH_IN);

        first.put();
        QTRY_COMPARE(killer.calls, 1);
        second.put();
        settle();
        QCOMPARE(victim.calls, 0);
    }

    void aHangUpReachesAReader()
    {
        QtAvahiPoll poll;
        Pipe pipe;
        WatchProbe probe(poll);
        probe.freeSelf = true;
        probe.watch(pipe.reader(), AVAHI_WATCH_IN);

        pipe.closeWriter();
        QTRY_COMPARE(probe.calls, 1);
        QVERIFY(probe.passed & AVAHI_WATCH_HUP);
    }

    void aWatchThatWantsNothingIsQuietUntilUpdated()
    {
        QtAvahiPoll poll;
        Pipe pipe;
        WatchProbe probe(poll);
        AvahiWatch *w = probe.watch(pipe.reader(), AvahiWatchEvent(0));
        pipe.put();
        settle();
        QCOMPARE(probe.calls, 0);

        poll.api()->watch_update(w, AVAHI_WATCH_IN);
        QTRY_COMPARE(probe.calls, 1);
        poll.api()->watch_free(w);
    }

    void aTimeoutMayRearmOrFreeItselfInItsCallback()
    {
        QtAvahiPoll poll;
        TimeoutProbe probe(poll);
        probe.rearmTimes = 2;
        probe.freeSelf = true;
        const timeval now = inMilliseconds(0);
        probe.timeout(&now);

        QTRY_COMPARE(probe.calls, 3);
        settle();
        QCOMPARE(probe.calls, 3);
    }

    void aTimeoutWithoutADeadlineWaitsUntilArmed()
    {
        QtAvahiPoll poll;
        const AvahiPoll *api = poll.api();
        TimeoutProbe probe(poll);
        AvahiTimeout *t = probe.timeout(nullptr);
        settle();
        QCOMPARE(probe.calls, 0);

        const timeval past = inMilliseconds(-50);
        api->timeout_update(t, &past);
        QTRY_COMPARE(probe.calls, 1);

        // Disarmed again, then freed before it could fire.
        const timeval soon = inMilliseconds(0);
        api->timeout_update(t, &soon);
        api->timeout_update(t, nullptr);
        settle();
        QCOMPARE(probe.calls, 1);
        api->timeout_update(t, &soon);
        api->timeout_free(t);
        settle();
        QCOMPARE(probe.calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestQtAvahiPoll)
#include "tst_qtavahipoll.moc"
