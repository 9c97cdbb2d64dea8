// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt event loop as Avahi's main loop, driven through the AvahiPoll table
// the way the Avahi client library drives it: watches on a pipe, time-outs,
// and objects freed or re-armed from inside their own callbacks (Avahi and
// D-Bus do both). Run under ASan, a freed object that is touched again fails.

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
    const AvahiPoll *api = nullptr;
    int calls = 0;
    AvahiWatchEvent passed{};
    AvahiWatchEvent reported{}; // watch_get_events inside the callback
    bool freeSelf = false;
    AvahiWatch *other = nullptr; // freed from this callback when set
    bool dispatching = false;
    QtAvahiPoll *poll = nullptr;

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
        const AvahiPoll *api = poll.api();
        Pipe pipe;
        WatchProbe probe{api};
        probe.poll = &poll;
        probe.freeSelf = true;
        api->watch_new(api, pipe.reader(), AVAHI_WATCH_IN, &WatchProbe::callback, &probe);

        pipe.put();
        QTRY_COMPARE(probe.calls, 1);
        QCOMPARE(probe.passed, AVAHI_WATCH_IN);
        QCOMPARE(probe.reported, AVAHI_WATCH_IN);
        QVERIFY(probe.dispatching);
        QVERIFY(!poll.isDispatching());

        // Freed: more data wakes nothing.
        pipe.put();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(probe.calls, 1);
    }

    void aWatchMayFreeAnotherWatchInItsCallback()
    {
        QtAvahiPoll poll;
        const AvahiPoll *api = poll.api();
        Pipe first;
        Pipe second;
        WatchProbe victim{api};
        victim.poll = &poll;
        AvahiWatch *victimWatch = api->watch_new(api, second.reader(), AVAHI_WATCH_IN, &WatchProbe::callback, &victim);
        WatchProbe killer{api};
        killer.poll = &poll;
        killer.other = victimWatch;
        killer.freeSelf = true;
        api->watch_new(api, first.reader(), AVAHI_WATCH_IN, &WatchProbe::callback, &killer);

        first.put();
        QTRY_COMPARE(killer.calls, 1);
        second.put();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(victim.calls, 0);
    }

    void aHangUpReachesAReader()
    {
        QtAvahiPoll poll;
        const AvahiPoll *api = poll.api();
        Pipe pipe;
        WatchProbe probe{api};
        probe.poll = &poll;
        probe.freeSelf = true;
        api->watch_new(api, pipe.reader(), AVAHI_WATCH_IN, &WatchProbe::callback, &probe);

        pipe.closeWriter();
        QTRY_COMPARE(probe.calls, 1);
        QVERIFY(probe.passed & AVAHI_WATCH_HUP);
    }

    void aWatchThatWantsNothingIsQuietUntilUpdated()
    {
        QtAvahiPoll poll;
        const AvahiPoll *api = poll.api();
        Pipe pipe;
        WatchProbe probe{api};
        probe.poll = &poll;
        AvahiWatch *w = api->watch_new(api, pipe.reader(), AvahiWatchEvent(0), &WatchProbe::callback, &probe);
        pipe.put();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(probe.calls, 0);

        api->watch_update(w, AVAHI_WATCH_IN);
        QTRY_COMPARE(probe.calls, 1);
        api->watch_free(w);
    }

    void aTimeoutMayRearmOrFreeItselfInItsCallback()
    {
        QtAvahiPoll poll;
        const AvahiPoll *api = poll.api();
        TimeoutProbe probe{api};
        probe.rearmTimes = 2;
        probe.freeSelf = true;
        const timeval now = inMilliseconds(0);
        api->timeout_new(api, &now, &TimeoutProbe::callback, &probe);

        QTRY_COMPARE(probe.calls, 3);
        QCoreApplication::processEvents();
        QCOMPARE(probe.calls, 3);
    }

    void aTimeoutWithoutADeadlineWaitsUntilArmed()
    {
        QtAvahiPoll poll;
        const AvahiPoll *api = poll.api();
        TimeoutProbe probe{api};
        AvahiTimeout *t = api->timeout_new(api, nullptr, &TimeoutProbe::callback, &probe);
        QCoreApplication::processEvents();
        QCOMPARE(probe.calls, 0);

        const timeval past = inMilliseconds(-50);
        api->timeout_update(t, &past);
        QTRY_COMPARE(probe.calls, 1);

        // Disarmed again, then freed before it could fire.
        const timeval soon = inMilliseconds(0);
        api->timeout_update(t, &soon);
        api->timeout_update(t, nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(probe.calls, 1);
        api->timeout_update(t, &soon);
        api->timeout_free(t);
        QCoreApplication::processEvents();
        QCOMPARE(probe.calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestQtAvahiPoll)
#include "tst_qtavahipoll.moc"
