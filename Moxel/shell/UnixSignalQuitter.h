// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a normal quit through the event loop, so the
// teardown runs (hot key released, lock file removed) as it does for Quit in
// the menu. The handler only writes to a pipe; the loop does the rest.
class UnixSignalQuitter : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers for the life of the object. One at a time.
    explicit UnixSignalQuitter(QObject *parent = nullptr);
    ~UnixSignalQuitter() override;

Q_SIGNALS:
    // Emitted on the main thread; the default reaction quits the application.
    void signalReceived(int signalNumber);

private:
    void onReadable();

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
