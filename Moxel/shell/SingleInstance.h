// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One Moxel per user session. The first instance holds a lock file in the
// runtime folder and listens on a local socket beside it; a second launch
// finds the lock taken, asks the first to open its popover and exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The message a second launch sends.
    static constexpr char openPopoverMessage[] = "open-popover\n";

    // `folder`: the user's runtime folder (private to the user).
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR, or Qt's private fallback when it is unset or unsafe.
    [[nodiscard]] static QString defaultFolder();

    // Takes the lock (a lock left by a process that died is taken over) and
    // starts listening. False when another live instance holds it.
    [[nodiscard]] bool acquire();
    // Asks the instance holding the lock to open its popover; waits at most
    // `timeoutMs`. False when none answered.
    [[nodiscard]] bool notifyRunningInstance(int timeoutMs = 2000) const;

    [[nodiscard]] QString lockPath() const;
    [[nodiscard]] QString socketPath() const;

Q_SIGNALS:
    // Another launch asked for the popover.
    void openPopoverRequested();

private:
    void onNewConnection();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
