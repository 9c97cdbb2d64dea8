// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The live-state merge: full snapshots from a sync or refresh, and the
// single states and removals of the live socket, buffered and applied in
// batches. Known devices are updated in place through the id index; only new
// entities go through the full mapper.

#include "store/HomeAssistantStore.h"

#include "model/HATimestamp.h"
#include "store/merge/RoomListRule.h"
#include "store/merge/SceneActivity.h"
#include "store/models/DeviceListModel.h"
#include "store/models/RoomListModel.h"
#include "store/models/SceneListModel.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

StateMapping::Inputs HomeAssistantStore::mappingInputs() const
{
    StateMapping::Inputs inputs;
    inputs.areas.rooms = rooms();
    inputs.areas.entityToRoom = m_entityToRoom;
    inputs.lists = m_userLists;
    inputs.temperatureUnit = m_climateTemperatureUnit;
    inputs.now = now();
    return inputs;
}

Snapshot::Base HomeAssistantStore::snapshotBase() const
{
    return Snapshot::Base{devices(), m_devices->version(), m_confirmedDevices.copies(), m_confirmedDevices.version()};
}

void HomeAssistantStore::prepareSnapshot(HAStateList states, std::optional<HAEntityMapper::Areas> areas,
                                         StateMapping::Inputs inputs, std::function<void(Snapshot)> apply)
{
    // Two steps on a worker. Mapping takes long, and while the worker held
    // the published list and the reported states, the first live edit would
    // copy both whole on this thread; so they are handed over only once the
    // mapping is done, for the comparison, which is short.
    m_scheduler->runInBackground(
        this,
        [this, apply = std::move(apply), states = std::move(states), areas = std::move(areas),
         inputs = std::move(inputs), favorites = m_settings->favoriteOverrides()]() mutable -> Scheduler::Finish {
            auto snapshot = std::make_shared<Snapshot>(Snapshot::prepare(
                std::move(states), std::move(areas), std::move(inputs), std::move(favorites), std::nullopt));
            return [this, snapshot, apply = std::move(apply)] {
                m_scheduler->runInBackground(this,
                                             [snapshot, apply, base = snapshotBase()]() mutable -> Scheduler::Finish {
                                                 snapshot->compareWith(std::exchange(base, {}));
                                                 return [snapshot, apply] { apply(std::move(*snapshot)); };
                                             });
            };
        });
}

void HomeAssistantStore::clientDidReceiveStateUpdate(const QJsonObject &state)
{
    if (m_pendingUpdates.append(state) >= LiveUpdateBuffer::flushThreshold) {
        flushPendingStateUpdates();
        return;
    }
    if (m_flushTask)
        return;
    m_flushTask = m_scheduler->schedule(LiveUpdateBuffer::flushDelay, this, [this] {
        m_flushTask = 0;
        flushPendingStateUpdates();
    });
}

void HomeAssistantStore::flushPendingStateUpdates()
{
    if (m_flushTask)
        m_scheduler->cancel(std::exchange(m_flushTask, 0));
    if (m_pendingUpdates.isEmpty())
        return;
    LiveUpdateBuffer::Batch batch = m_pendingUpdates.take();

    for (const auto &[id, state] : std::as_const(batch.scenes))
        handleSceneStateUpdate(id, state);

    // Every known device's reported state is rebuilt from its state, and the
    // device shows it, with the user's edits over it while a command of it is
    // outstanding; its row changes only when the device did.
    const quint64 before = m_devices->version();
    const qsizetype countBefore = m_devices->size();
    QList<HADeviceItem> reported;
    QList<HADeviceItem> added;
    for (const auto &[id, state] : std::as_const(batch.devices)) {
        if (const std::optional<qsizetype> row = m_devices->rowOf(id)) {
            HADeviceItem device = *m_confirmedDevices.find(id);
            HAEntityMapper::applyStateUpdate(state, device);
            m_devices->replaceAt(*row, m_commands->shown(id, device));
            m_confirmedDevices.reported(id, device);
            reported.append(std::move(device));
            continue;
        }
        const HAEntityMapper::MappedStates mapped = StateMapping::map(QJsonArray{state}, mappingInputs());
        for (HADeviceItem device : mapped.devices) {
            if (const auto favorite = m_settings->favoriteOverrides().constFind(device.id);
                favorite != m_settings->favoriteOverrides().cend())
                device.isFavorite = favorite.value();
            m_confirmedDevices.reported(device.id);
            added.append(std::move(device));
        }
    }
    m_devices->appendItems(std::move(added));

    if (m_devices->version() != before) {
        devicesPublished(); // once for the whole batch
        if (m_devices->size() != countBefore)
            updateRoomList();
    }
    for (const HADeviceItem &device : std::as_const(reported))
        m_commands->recheck(device.id, device);
    refreshDetail();
    setLastSyncAt(m_scheduler->wallClock());
}

void HomeAssistantStore::handleSceneStateUpdate(const QString &entityId, const QJsonObject &state)
{
    const QJsonValue text = state.value("state"_L1);
    if (!text.isString())
        return;
    const std::optional<HATimestamp> activated = HATimestamp::parse(text.toString());
    if (!activated)
        return;

    QList<HASceneItem> scenes = this->scenes();
    const auto known =
        std::find_if(scenes.begin(), scenes.end(), [&](const HASceneItem &scene) { return scene.id == entityId; });
    if (known != scenes.end()) {
        if (known->lastActivated && *activated < *known->lastActivated)
            return; // an older report never moves the time back
        known->lastActivated = *activated;
    } else {
        scenes.append(StateMapping::map(QJsonArray{state}, mappingInputs()).scenes);
    }
    applyScenes(std::move(scenes));
}

void HomeAssistantStore::applyScenes(QList<HASceneItem> scenes)
{
    // The accepted scene's report (live, or in a full sync) is a time newer
    // than the one it had: from then on the times alone decide.
    if (m_acceptedSceneId) {
        const auto timeOf = [&](const QList<HASceneItem> &list) -> std::optional<HATimestamp> {
            for (const HASceneItem &scene : list) {
                if (scene.id == *m_acceptedSceneId)
                    return scene.lastActivated;
            }
            return std::nullopt;
        };
        const std::optional<HATimestamp> before = timeOf(this->scenes());
        const std::optional<HATimestamp> after = timeOf(scenes);
        if (after && (!before || *after > *before))
            m_acceptedSceneId.reset();
    }
    SceneActivity::Result result = SceneActivity::apply(std::move(scenes), m_acceptedSceneId);
    if (m_scenes->publish(std::move(result.scenes)))
        Q_EMIT scenesChanged();
}

void HomeAssistantStore::applyStates(Snapshot snapshot)
{
    // The worker applied the user's favourite choices and kept the devices a
    // live update had moved past this snapshot at their newer state. When
    // either changed meanwhile (or the worker had no base), that is done
    // again here; the rows it changes are compared again when the list is
    // published (all of them after a favourite changed).
    const bool favoritesChanged = snapshot.favorites != m_settings->favoriteOverrides();
    QList<qsizetype> altered;
    if (favoritesChanged || !snapshot.compared || snapshot.confirmedVersion != m_confirmedDevices.version()) {
        for (const auto &[row, device] : std::as_const(snapshot.superseded.devices))
            altered.append(row);
        snapshot.restoreSuperseded();
        if (favoritesChanged)
            Snapshot::applyFavorites(snapshot.devices, m_settings->favoriteOverrides());
        snapshot.superseded = Snapshot::keepNewerConfirmed(
            snapshot.devices, [this](const QString &id) { return m_confirmedDevices.find(id); },
            m_settings->favoriteOverrides());
        for (const auto &[row, device] : std::as_const(snapshot.superseded.devices))
            altered.append(row);
    }

    // A device with a command outstanding shows the user's edits over its
    // new reported state, which is kept for the confirmation and a rollback.
    QList<HADeviceItem> reportedUnderEdits;
    if (m_commands->hasOutstandingEdits()) {
        for (qsizetype row = 0; row < snapshot.devices.size(); ++row) {
            if (!m_commands->hasOutstandingEdits(snapshot.devices.at(row).id))
                continue;
            HADeviceItem &device = snapshot.devices[row];
            HADeviceItem shown = m_commands->shown(device.id, device);
            if (shown == device)
                continue;
            reportedUnderEdits.append(std::exchange(device, std::move(shown)));
            altered.append(row);
        }
    }

    QList<HADeviceItem> replaced;
    if (favoritesChanged || !snapshot.compared)
        publishDevices(std::move(snapshot.devices), &replaced);
    else
        publishDevices(std::move(snapshot.devices), std::move(snapshot.changes), altered, &replaced);
    m_confirmedDevices.clear(); // every other device is as the server reported it
    for (const HADeviceItem &device : std::as_const(reportedUnderEdits))
        m_confirmedDevices.reported(device.id, device);
    disposeLater(std::move(replaced), snapshot.isLarge || m_reconnecting);
    // On copies: a confirmation may show its device anew.
    const QList<HADeviceItem> published = devices();
    const ConfirmedDevices::Copies copies = m_confirmedDevices.copies();
    for (const HADeviceItem &device : published) {
        const auto copy = copies.constFind(device.id);
        m_commands->recheck(device.id, copy == copies.cend() ? device : copy.value());
    }

    setLastSyncAt(m_scheduler->wallClock());
    applyScenes(std::move(snapshot.scenes));
    // The rooms of the areas, when the snapshot brought them, are published
    // only here, with the pseudo-rooms: published alone first, the list would
    // change twice, and the room tabs be rebuilt twice, on every reconnect.
    updateRoomList(snapshot.areas ? snapshot.areas->rooms : rooms());
    refreshDetail();
}

void HomeAssistantStore::updateRoomList()
{
    updateRoomList(rooms());
}

void HomeAssistantStore::updateRoomList(const QList<HARoom> &rooms)
{
    publishRooms(RoomListRule::withPseudoRooms(rooms, devices()));
    if (!m_rooms->find(m_view->selectedRoomId()))
        m_view->setSelectedRoom(HARoom::favorites());
}

void HomeAssistantStore::refreshDetail()
{
    if (m_view->selectedDeviceForDetail())
        m_view->setSelectedDeviceForDetail(device(m_view->selectedDeviceForDetailId()));
}

void HomeAssistantStore::clientDidRemoveEntity(const QString &entityId)
{
    m_pendingUpdates.removeEntity(entityId);
    if (m_devices->removeId(entityId) > 0)
        devicesPublished();
    if (m_scenes->removeId(entityId) > 0)
        Q_EMIT scenesChanged();
    m_confirmedDevices.remove(entityId);
    m_commands->forget(entityId);
    updateRoomList();
    if (m_view->selectedDeviceForDetail() && m_view->selectedDeviceForDetailId() == entityId)
        m_view->setSelectedDeviceForDetail(std::nullopt);
}
