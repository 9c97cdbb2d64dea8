// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/discovery/QtAvahiPoll.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/time.h>

// Avahi declares these opaque; a poll implementation defines them. A watch or
// time-out freed from its own callback is only marked: the dispatch that runs
// the callback deletes it once the callback has returned.
struct AvahiWatch {
    QtAvahiPoll *poll = nullptr;
    int fd = -1;
    AvahiWatchEvent wanted{};
    // What the running callback was called for; 0 outside a callback.
    AvahiWatchEvent happened{};
    AvahiWatchCallback callback = nullptr;
    void *userdata = nullptr;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    bool dispatching = false;
    bool freed = false;
};

struct AvahiTimeout {
    QtAvahiPoll *poll = nullptr;
    QTimer *timer = nullptr;
    AvahiTimeoutCallback callback = nullptr;
    void *userdata = nullptr;
    bool dispatching = false;
    bool freed = false;
};

struct QtAvahiPollCallbacks {
    static QtAvahiPoll *pollOf(const AvahiPoll *api) { return static_cast<QtAvahiPoll *>(api->userdata); }

    static void applyWanted(AvahiWatch *w)
    {
        // A hang-up also wakes a reader, and D-Bus always reads.
        w->readNotifier->setEnabled(!w->freed && (w->wanted & AVAHI_WATCH_IN));
        w->writeNotifier->setEnabled(!w->freed && (w->wanted & AVAHI_WATCH_OUT));
    }

    // The notifier only says the descriptor woke up; poll(2) says how, so
    // Avahi (and D-Bus under it) sees a hang-up as a hang-up.
    static void dispatchWatch(AvahiWatch *w)
    {
        if (w->freed || w->dispatching)
            return;
        pollfd pfd{w->fd, static_cast<short>(w->wanted & (AVAHI_WATCH_IN | AVAHI_WATCH_OUT)), 0};
        int ready;
        do {
            ready = ::poll(&pfd, 1, 0);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0)
            return;
        const auto happened =
            static_cast<AvahiWatchEvent>(pfd.revents & (POLLIN | POLLOUT | POLLERR | POLLHUP | POLLNVAL));
        if (!happened)
            return;

        QtAvahiPoll *poll = w->poll;
        w->dispatching = true;
        w->happened = (pfd.revents & POLLNVAL) ? AVAHI_WATCH_ERR : happened;
        ++poll->m_dispatchDepth;
        w->callback(w, w->fd, w->happened, w->userdata);
        --poll->m_dispatchDepth;
        w->happened = {};
        w->dispatching = false;
        if (w->freed)
            destroyWatch(w);
    }

    static void destroyWatch(AvahiWatch *w)
    {
        // The notifiers may be the very senders whose signal is running.
        w->readNotifier->setEnabled(false);
        w->writeNotifier->setEnabled(false);
        w->readNotifier->deleteLater();
        w->writeNotifier->deleteLater();
        delete w;
    }

    static AvahiWatch *watchNew(const AvahiPoll *api, int fd, AvahiWatchEvent event, AvahiWatchCallback callback,
                                void *userdata)
    {
        QtAvahiPoll *poll = pollOf(api);
        auto *w = new AvahiWatch;
        w->poll = poll;
        w->fd = fd;
        w->wanted = event;
        w->callback = callback;
        w->userdata = userdata;
        w->readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, poll);
        w->writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, poll);
        QObject::connect(w->readNotifier, &QSocketNotifier::activated, poll, [w] { dispatchWatch(w); });
        QObject::connect(w->writeNotifier, &QSocketNotifier::activated, poll, [w] { dispatchWatch(w); });
        applyWanted(w);
        return w;
    }

    static void watchUpdate(AvahiWatch *w, AvahiWatchEvent event)
    {
        w->wanted = event;
        applyWanted(w);
    }

    static AvahiWatchEvent watchGetEvents(AvahiWatch *w) { return w->happened; }

    static void watchFree(AvahiWatch *w)
    {
        w->freed = true;
        applyWanted(w);
        if (!w->dispatching)
            destroyWatch(w);
    }

    // Avahi gives wall-clock deadlines (gettimeofday); QTimer wants a delay.
    static std::chrono::milliseconds delayUntil(const timeval &deadline)
    {
        timeval now{};
        gettimeofday(&now, nullptr);
        const qint64 micros =
            (qint64(deadline.tv_sec) - qint64(now.tv_sec)) * 1'000'000 + (deadline.tv_usec - now.tv_usec);
        if (micros <= 0)
            return std::chrono::milliseconds(0);
        return std::chrono::milliseconds((micros + 999) / 1000);
    }

    static void arm(AvahiTimeout *t, const timeval *deadline)
    {
        if (deadline)
            t->timer->start(delayUntil(*deadline));
        else
            t->timer->stop();
    }

    static void dispatchTimeout(AvahiTimeout *t)
    {
        if (t->freed || t->dispatching)
            return;
        QtAvahiPoll *poll = t->poll;
        t->dispatching = true;
        ++poll->m_dispatchDepth;
        t->callback(t, t->userdata);
        --poll->m_dispatchDepth;
        t->dispatching = false;
        if (t->freed)
            destroyTimeout(t);
    }

    static void destroyTimeout(AvahiTimeout *t)
    {
        t->timer->stop();
        t->timer->deleteLater();
        delete t;
    }

    static AvahiTimeout *timeoutNew(const AvahiPoll *api, const timeval *deadline, AvahiTimeoutCallback callback,
                                    void *userdata)
    {
        QtAvahiPoll *poll = pollOf(api);
        auto *t = new AvahiTimeout;
        t->poll = poll;
        t->callback = callback;
        t->userdata = userdata;
        t->timer = new QTimer(poll);
        t->timer->setSingleShot(true);
        t->timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(t->timer, &QTimer::timeout, poll, [t] { dispatchTimeout(t); });
        arm(t, deadline);
        return t;
    }

    static void timeoutUpdate(AvahiTimeout *t, const timeval *deadline)
    {
        if (!t->freed)
            arm(t, deadline);
    }

    static void timeoutFree(AvahiTimeout *t)
    {
        t->freed = true;
        t->timer->stop();
        if (!t->dispatching)
            destroyTimeout(t);
    }
};

QtAvahiPoll::QtAvahiPoll(QObject *parent) : QObject(parent)
{
    m_api.userdata = this;
    m_api.watch_new = &QtAvahiPollCallbacks::watchNew;
    m_api.watch_update = &QtAvahiPollCallbacks::watchUpdate;
    m_api.watch_get_events = &QtAvahiPollCallbacks::watchGetEvents;
    m_api.watch_free = &QtAvahiPollCallbacks::watchFree;
    m_api.timeout_new = &QtAvahiPollCallbacks::timeoutNew;
    m_api.timeout_update = &QtAvahiPollCallbacks::timeoutUpdate;
    m_api.timeout_free = &QtAvahiPollCallbacks::timeoutFree;
}

// Watches and time-outs are freed by the Avahi objects that made them, which
// are gone by now; their notifiers and timers are children and go with us.
QtAvahiPoll::~QtAvahiPoll() = default;
