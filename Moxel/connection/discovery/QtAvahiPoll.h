// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <avahi-common/watch.h>

// Drives the Avahi client library from the Qt event loop: file descriptors are
// watched with QSocketNotifier and time-outs run on QTimer, so every Avahi
// callback arrives on the thread that owns this object, between other events.
// It must outlive every Avahi object created on it.
class QtAvahiPoll : public QObject
{
    Q_OBJECT

public:
    explicit QtAvahiPoll(QObject *parent = nullptr);
    ~QtAvahiPoll() override;

    [[nodiscard]] const AvahiPoll *api() const { return &m_api; }
    // True while an Avahi callback runs on this poll; Avahi objects of this
    // poll must not be freed then, except those the callback itself is for.
    [[nodiscard]] bool isDispatching() const { return m_dispatchDepth > 0; }

private:
    // The C callbacks Avahi calls, in QtAvahiPoll.cpp.
    friend struct QtAvahiPollCallbacks;

    AvahiPoll m_api{};
    int m_dispatchDepth = 0;
};
