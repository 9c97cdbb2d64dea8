// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QObject>

// Tells when the machine wakes from sleep: logind's PrepareForSleep signal
// with false, on the system bus. Without a system bus it stays silent.
class LogindWakeMonitor : public QObject
{
    Q_OBJECT

public:
    explicit LogindWakeMonitor(QDBusConnection systemBus, QObject *parent = nullptr);

    // Whether the signal is being listened to.
    [[nodiscard]] bool isListening() const { return m_listening; }

Q_SIGNALS:
    void didWake();

private Q_SLOTS:
    void onPrepareForSleep(bool goingToSleep);

private:
    bool m_listening = false;
};
