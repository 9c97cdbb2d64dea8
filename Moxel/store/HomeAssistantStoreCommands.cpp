// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store's side of the command road: building the road and the owner's
// check before sensitive actions on the store's state, handing every
// intent's service call over, and the effects of a command on the store's
// own lists (a scene that ran).

#include "store/HomeAssistantStore.h"

#include "store/auth/SensitiveActionGate.h"
#include "store/models/DeviceListModel.h"
#include "store/models/SceneListModel.h"

void HomeAssistantStore::setUpCommandRoad(const Services &services)
{
    const CommandRoad::Parts parts{
        .client = *m_client,
        .scheduler = *m_scheduler,
        .view = *m_view,
        .devices = *m_devices,
        .confirmed = m_confirmedDevices,
        .audit = isScreenshotPreview() ? nullptr : services.audit,
    };
    CommandRoad::Hooks road{
        .sessionEpoch = [this] { return m_sessionEpoch; },
        .serverURL = [this] { return m_serverURLString; },
        .token = [this] { return m_accessToken; },
        .refusal = [this]() -> std::optional<HAAPIError::Kind> {
            using K = HAConnectionStatus::Kind;
            switch (m_connectionStatus.kind()) {
            case K::Unauthorized:
                return HAAPIError::Kind::Unauthorized;
            case K::Forbidden:
                return HAAPIError::Kind::Forbidden;
            default:
                return std::nullopt;
            }
        },
        .restore =
            [this](const QString &id, const HADeviceItem &reported) {
                mutateDevice(id, [&reported](HADeviceItem &device) { device = reported; });
            },
        .sceneActivated = [this](const QString &sceneId, bool locally) { markSceneActivated(sceneId, locally); },
        .tokenRejected = [this] { failAccess(HAAPIError::Kind::Unauthorized); },
        .refreshStates = [this](std::function<void()> done) { refreshStatesSnapshot(std::move(done)); },
    };
    m_commands = new CommandRoad(parts, std::move(road), this);
    connect(m_commands, &CommandRoad::statusChanged, this, &HomeAssistantStore::commandStatusChanged);

    SensitiveActionGate::Hooks hooks{
        .sessionEpoch = [this] { return m_sessionEpoch; },
        .requireOwnerAuthentication = [this] { return m_settings->requireBiometricsForSensitiveActions(); },
        .switchOn = [this](const QString &id, bool authenticated) { setPower(id, true, authenticated); },
        .showToast = [this](const QString &text, bool isError) { m_view->showToast(text, isError); },
        .requestConfirmation =
            [this](SensitiveActionGate::Confirmation confirmation) {
                m_view->setPendingConfirmation(ConfirmationRequest{
                    .id = QUuid::createUuid(),
                    .title = confirmation.title,
                    .message = confirmation.message,
                    .confirmTitle = confirmation.confirmTitle,
                    .action = std::move(confirmation.action),
                    .isDestructive = true,
                });
            },
    };
    m_sensitiveActions = new SensitiveActionGate(services.authenticator, std::move(hooks), this);
}

const QHash<QString, DeviceCommandStatus> &HomeAssistantStore::commandStatuses() const
{
    return m_commands->statuses();
}

void HomeAssistantStore::commandStatusChanged(const QString &id)
{
    m_devices->commandStatusChanged(id);
    m_scenes->commandStatusChanged(id);
    Q_EMIT commandStatusesChanged();
}

bool HomeAssistantStore::isAuthenticationInProgress(const QString &id) const
{
    return m_sensitiveActions->isAuthenticationInProgress(id);
}

void HomeAssistantStore::enqueue(const QString &id, const QString &domain, const QString &service, QVariantMap payload,
                                 bool debounce, bool authenticated)
{
    m_commands->submit(id, domain, service, std::move(payload), debounce, authenticated);
}

void HomeAssistantStore::editAndEnqueue(const QString &id, OutstandingEdits::Edit edit, const QString &domain,
                                        const QString &service, QVariantMap payload, bool debounce, bool authenticated)
{
    mutateDevice(id, edit.apply);
    m_commands->submit(id, domain, service, std::move(payload), debounce, authenticated, std::move(edit));
}

void HomeAssistantStore::retryCommand(const QString &id)
{
    m_commands->retry(id);
}

void HomeAssistantStore::markSceneActivated(const QString &sceneId, bool locally)
{
    QList<HASceneItem> scenes = this->scenes();
    if (locally) {
        // Without a server (demo mode) this desktop's clock is the only one.
        const HATimestamp activatedAt = now();
        for (HASceneItem &scene : scenes) {
            if (scene.id == sceneId)
                scene.lastActivated = activatedAt;
        }
    } else {
        // The desktop's clock may run ahead of the server's: stamping the
        // scene with it would hide later runs from elsewhere. The scene
        // shows as active until the server reports its own time.
        m_acceptedSceneId = sceneId;
    }
    applyScenes(std::move(scenes));
}
