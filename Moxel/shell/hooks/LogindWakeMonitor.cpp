// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/hooks/LogindWakeMonitor.h"

using namespace Qt::Literals::StringLiterals;

LogindWakeMonitor::LogindWakeMonitor(QDBusConnection systemBus, QObject *parent) : QObject(parent)
{
    // Only logind itself may send it: the match names its bus name, which
    // only logind can own on the system bus.
    m_listening =
        systemBus.isConnected() && systemBus.connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                     u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this,
                                                     SLOT(onPrepareForSleep(bool)));
}

void LogindWakeMonitor::onPrepareForSleep(bool goingToSleep)
{
    if (!goingToSleep)
        Q_EMIT didWake();
}
