// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/hooks/GlobalHotKey.h"
#include "shell/hooks/NetworkPathMonitor.h"

// A hot key the test presses and refuses by hand.
class FakeHotKey : public GlobalHotKey
{
    Q_OBJECT

public:
    // When set, the next registrations fail: another program holds the key,
    // or the desktop offers no global shortcuts.
    bool heldElsewhere = false;
    bool unsupported = false;
    int registrations = 0;
    int unregistrations = 0;

    void registerKey() override
    {
        ++registrations;
        m_registered = !heldElsewhere && !unsupported;
        if (heldElsewhere)
            Q_EMIT registrationFailed(Failure::HeldElsewhere);
        else if (unsupported)
            Q_EMIT registrationFailed(Failure::Unsupported);
        else
            Q_EMIT registered();
    }
    void unregisterKey() override
    {
        ++unregistrations;
        m_registered = false;
    }
    [[nodiscard]] bool isRegistered() const override { return m_registered; }

    void press() { Q_EMIT activated(); }

private:
    bool m_registered = false;
};

// A network path the test changes by hand.
class FakeNetworkPathMonitor : public NetworkPathMonitor
{
    Q_OBJECT

public:
    bool started = false;
    bool cancelled = false;

    void start() override { started = true; }
    void cancel() override { cancelled = true; }
    void report(bool satisfied) { Q_EMIT pathUpdated(satisfied); }
};
