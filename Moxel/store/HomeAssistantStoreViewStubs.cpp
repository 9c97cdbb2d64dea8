// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// TEMPORARY stand-ins for the command intents the popover calls, so its views
// can be built and tested before the command road is wired to them. Each one
// makes only the optimistic local edit the real intent starts with and sends
// nothing to the server. This file and the block of declarations that names
// it in HomeAssistantStore.h go away when the real intents land.

#include "store/HomeAssistantStore.h"

#include "model/L10n.h"
#include "store/StoreLogging.h"
#include "store/models/SceneListModel.h"

#include <cmath>

namespace {

bool isSwitchable(const HADeviceItem &device)
{
    return device.domain == HADomain::Light || device.domain == HADomain::Switch || device.domain == HADomain::Fan;
}

} // namespace

void HomeAssistantStore::requestToggle(const HADeviceItem &device)
{
    const std::optional<HADeviceItem> current = this->device(device.id);
    if (!current || !current->canToggle())
        return;
    mutateDevice(device.id, [](HADeviceItem &d) { d.isOn = !d.isOn; });
}

void HomeAssistantStore::setBrightness(const QString &entityId, double percentage)
{
    const std::optional<HADeviceItem> current = device(entityId);
    if (!current || current->availability != HAAvailability::Available || current->isReadOnly() ||
        current->isTransitioning() || !current->supportsBrightness || !std::isfinite(percentage))
        return;
    const double level = std::round(std::clamp(percentage, 0.0, 100.0));
    mutateDevice(entityId, [level](HADeviceItem &d) {
        d.brightnessPct = level;
        d.isOn = level > 0;
    });
}

void HomeAssistantStore::activateScene(const QString &sceneId)
{
    if (!m_scenes->find(sceneId))
        return;
    setCommandStatus(sceneId, DeviceCommandStatus::sending());
}

void HomeAssistantStore::requestTurnOffAllLights()
{
    const auto turnOff = [this] {
        const QList<HADeviceItem> snapshot = devices(); // edits below change the list
        for (const HADeviceItem &device : snapshot) {
            if (device.domain == HADomain::Light && device.availability == HAAvailability::Available && device.isOn)
                mutateDevice(device.id, [](HADeviceItem &d) { d.isOn = false; });
        }
    };
    if (confirmTurnOffAll() && activeLightsCount() > 0) {
        setPendingConfirmation(ConfirmationRequest{
            .id = QUuid::createUuid(),
            .title = L10n::isPortuguese() ? QStringLiteral("Apagar todas as luzes?")
                                          : QStringLiteral("Turn off all lights?"),
            .message = {},
            .confirmTitle = L10n::isPortuguese() ? QStringLiteral("Apagar") : QStringLiteral("Turn off"),
            .action = turnOff,
        });
        return;
    }
    turnOff();
}

void HomeAssistantStore::retryCommand(const QString &entityId)
{
    const auto it = m_commandStatuses.constFind(entityId);
    if (it == m_commandStatuses.cend() || it->kind() != DeviceCommandStatus::Kind::Failed)
        return;
    qCInfo(lcStore) << "retry asked for" << entityId << "- the command road is not wired yet";
}

void HomeAssistantStore::toggleFavorite(const QString &entityId)
{
    mutateDevice(entityId, [](HADeviceItem &d) { d.isFavorite = !d.isFavorite; });
}

void HomeAssistantStore::setRoomPower(const HARoom &room, bool on)
{
    const bool favorites = room.id == HARoom::favoritesId;
    const QList<HADeviceItem> snapshot = devices(); // edits below change the list
    for (const HADeviceItem &device : snapshot) {
        const bool inRoom = favorites ? device.isFavorite : device.room.id == room.id;
        if (inRoom && isSwitchable(device) && device.availability == HAAvailability::Available &&
            !device.isTransitioning() && device.isOn != on)
            mutateDevice(device.id, [on](HADeviceItem &d) { d.isOn = on; });
    }
}
