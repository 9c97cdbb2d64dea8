// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/login/LoginItemService.h"

#include <QObject>
#include <QString>

#include <memory>

// Starting Moxel at login, as the settings screen shows and changes it. It
// keeps no setting of its own: it reads the desktop's registration after
// every change and publishes what it finds.
class LaunchAtLoginManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    explicit LaunchAtLoginManager(std::unique_ptr<LoginItemService> service, QObject *parent = nullptr);
    ~LaunchAtLoginManager() override;

    // The process-wide instance on the XDG autostart entry of the running
    // program, made on first use. Main thread only.
    [[nodiscard]] static LaunchAtLoginManager *shared();

    [[nodiscard]] bool isEnabled() const { return m_isEnabled; }
    // Why the last change failed; empty when it did not.
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }

    // Reads the registration again and publishes it (notifying every time).
    Q_INVOKABLE void refreshStatus();
    // Registers or unregisters unless the registration already says so;
    // a failure lands in errorMessage, which every call clears first.
    Q_INVOKABLE void setEnabled(bool enabled);

Q_SIGNALS:
    void isEnabledChanged();
    void errorMessageChanged();

private:
    void setErrorMessage(const QString &message);

    std::unique_ptr<LoginItemService> m_service;
    bool m_isEnabled = false;
    QString m_errorMessage;
};
