// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/login/LaunchAtLoginManager.h"

#include "shell/login/XdgAutostartService.h"

#include <QCoreApplication>

// Publishes whether the program starts at login by asking the service it owns. The constructor,
// refreshStatus and setEnabled all end by reading the service's status, so isEnabled holds what
// the registration said at that moment and not what was requested.
LaunchAtLoginManager::LaunchAtLoginManager(std::unique_ptr<LoginItemService> service, QObject *parent)
    : QObject(parent), m_service(std::move(service))
{
    refreshStatus();
}

LaunchAtLoginManager::~LaunchAtLoginManager() = default;

LaunchAtLoginManager *LaunchAtLoginManager::shared()
{
    // The application has to exist before the first call; as the parent it also deletes the
    // instance, so the pointer is not valid after it.
    static LaunchAtLoginManager *instance =
        new LaunchAtLoginManager(std::make_unique<XdgAutostartService>(XdgAutostartService::defaultEntryPath(),
                                                                       QCoreApplication::applicationFilePath()),
                                 QCoreApplication::instance());
    return instance;
}

void LaunchAtLoginManager::refreshStatus()
{
    m_isEnabled = m_service->status() == LoginItemService::Status::Enabled;
    Q_EMIT isEnabledChanged();
}

void LaunchAtLoginManager::setEnabled(bool enabled)
{
    setErrorMessage({});
    // Asks the service instead of m_isEnabled, which may be out of date if the entry changed
    // outside.
    const bool registered = m_service->status() == LoginItemService::Status::Enabled;
    if (enabled != registered) {
        const std::optional<QString> error = enabled ? m_service->registerItem() : m_service->unregisterItem();
        if (error)
            setErrorMessage(*error);
    }
    // Runs after a failure too, so a switch bound to isEnabled is told to go back to the real
    // state.
    refreshStatus();
}

void LaunchAtLoginManager::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}
