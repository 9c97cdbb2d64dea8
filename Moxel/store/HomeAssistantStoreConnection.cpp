// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store's connection life cycle: connect or demo mode, one sync per
// attempt (temperature unit, areas and states, then the live socket), the
// client's connection reports, reconnect with back-off, refusal of access,
// saving new connection settings, wake and network return.

#include "store/HomeAssistantStore.h"

#include "connection/client/HomeAssistantURL.h"
#include "reading/SnapshotTrace.h"
#include "store/ServerAddress.h"
#include "store/StoreLogging.h"
#include "store/auth/SensitiveActionGate.h"
#include "store/merge/Snapshot.h"
#include "store/models/DeviceListModel.h"
#include "store/models/SceneListModel.h"

#include <QJsonArray>

using namespace std::chrono_literals;

// One connection attempt's sync: its three requests and what they answered,
// the areas read as soon as they came.
// Cancelled by the next connect, a refusal of access or a save of settings;
// a cancelled or stale run ends without touching the store.
struct HomeAssistantStore::SyncRun {
    bool cancelled = false;
    qint64 epoch = 0;
    Scheduler::TaskId startTask = 0;
    HARequestHandle unitRequest;
    HARequestHandle areasRequest;
    HARequestHandle statesRequest;
    int waiting = 3;
    std::optional<HAResult<QString>> unit;
    std::optional<HAEntityMapper::Areas> areas; // when they came and could be read
    std::optional<HAResult<HAStateList>> states;
    QString baseURL;
    QString token;

    void cancel()
    {
        cancelled = true;
        unitRequest.cancel();
        areasRequest.cancel();
        statesRequest.cancel();
    }
};

QString HomeAssistantStore::displayHost() const
{
    return ServerAddress::displayHost(m_serverURLString);
}

int HomeAssistantStore::reconnectDelay(qint64 attempt)
{
    const qint64 clamped = std::clamp<qint64>(attempt, 0, 4);
    return int(std::min<qint64>(qint64(2) << clamped, 30));
}

HARequestHandle HomeAssistantStore::requestStates(const QString &baseURL, const QString &token,
                                                  HomeAssistantAPI::StatesCallback done)
{
    return m_client->fetchStates(baseURL, token, this, std::move(done));
}

HARequestHandle HomeAssistantStore::requestAreas(const QString &baseURL, const QString &token,
                                                 HomeAssistantAPI::ListCallback done)
{
    return m_client->fetchAreas(baseURL, token, this, std::move(done));
}

void HomeAssistantStore::connectToHomeAssistant(bool silent)
{
    if (!m_credentialsLoaded)
        return; // the start-up load connects when it answers
    cancelConnectionWork();
    const QString token = m_accessToken;
    if (token.isEmpty()) {
        setConnectionStatus(HAConnectionStatus::demoMode(displayHost()));
        return;
    }
    m_client->disconnectWebSocket();
    if (!silent)
        setConnectionStatus(HAConnectionStatus::connecting());
    setIsLoading(!m_hasLoadedOnce);
    // A reconnect's snapshots replace a whole home: the heap they free is
    // handed back once they have stopped coming. The first connection's are
    // left alone unless large (see disposeLater()).
    m_reconnecting = m_hasLoadedOnce;

    auto run = std::make_shared<SyncRun>();
    run->baseURL = m_serverURLString;
    run->token = token;
    m_sync = run;
    run->startTask = m_scheduler->schedule(0ms, this, [this, run] { performSync(run, run->baseURL, run->token); });
}

void HomeAssistantStore::cancelConnectionWork()
{
    if (const std::shared_ptr<SyncRun> run = std::exchange(m_sync, nullptr)) {
        m_scheduler->cancel(run->startTask);
        run->cancel();
    }
    if (m_reconnectTask)
        m_scheduler->cancel(std::exchange(m_reconnectTask, 0));
}

void HomeAssistantStore::performSync(const std::shared_ptr<SyncRun> &run, const QString &baseURL, const QString &token)
{
    if (run->cancelled)
        return;
    run->epoch = m_sessionEpoch;
    const auto arrived = [this, run] {
        if (--run->waiting == 0)
            finishSync(run);
    };
    // The unit and the areas travel while the states do.
    run->unitRequest = m_client->fetchTemperatureUnit(baseURL, token, this, [run, arrived](HAResult<QString> unit) {
        run->unit = std::move(unit);
        arrived();
    });
    run->areasRequest = requestAreas(baseURL, token, [this, run, arrived](HAResult<QJsonArray> areas) {
        if (!areas.ok() || run->cancelled)
            return arrived();
        // Read on the worker while the states, far larger, still travel:
        // the mapping needs the rooms before it starts.
        m_scheduler->runInBackground(
            this, [run, arrived, areas = std::move(areas).value()]() mutable -> Scheduler::Finish {
                auto read = std::make_shared<HAEntityMapper::Areas>(StateMapping::parseAreas(areas));
                areas = {};
                return [run, arrived, read] {
                    run->areas = std::move(*read);
                    arrived();
                };
            });
    });
    run->statesRequest = requestStates(baseURL, token, [run, arrived](HAResult<HAStateList> states) {
        const bool failed = !states.ok();
        run->states = std::move(states);
        if (failed) {
            // Nothing else of this sync is needed any more.
            run->unitRequest.cancel();
            run->areasRequest.cancel();
        }
        arrived();
    });
}

void HomeAssistantStore::finishSync(const std::shared_ptr<SyncRun> &run)
{
    const bool stale = run->cancelled || run->epoch != m_sessionEpoch;
    std::optional<HAClientError> error;
    if (!run->states->ok())
        error = run->states->error();
    else if (!run->unit->ok())
        error = run->unit->error();
    if (stale)
        return;
    if (error) {
        setIsLoading(false);
        syncFailed(*error);
        return;
    }

    // Mapping the states runs on a worker, on copies; the store's fields
    // are written afterwards, in one go on this thread.
    const QString unit = run->unit->value();
    StateMapping::Inputs inputs = mappingInputs();
    inputs.temperatureUnit = unit;
    std::optional<HAEntityMapper::Areas> areas = std::exchange(run->areas, std::nullopt);
    HAStateList states = std::move(*run->states).value();
    run->states.reset();
    prepareSnapshot(std::move(states), std::move(areas), std::move(inputs),
                    [this, run, unit](Snapshot snapshot) { applySync(run, unit, std::move(snapshot)); });
}

void HomeAssistantStore::applySync(const std::shared_ptr<SyncRun> &run, const QString &unit, Snapshot snapshot)
{
    if (run->cancelled || run->epoch != m_sessionEpoch)
        return;
    setIsLoading(false);
    m_climateTemperatureUnit = unit;
    // The areas' rooms are published with the devices, in one list with the
    // pseudo-rooms (see applyStates()).
    if (snapshot.areas)
        m_entityToRoom = snapshot.areas->entityToRoom;
    applyStates(std::move(snapshot));
    SnapshotTrace::note(SnapshotTrace::Event::FirstApplied);
    m_hasLoadedOnce = true;
    m_client->connectWebSocket(run->baseURL, run->token);
}

void HomeAssistantStore::syncFailed(const HAClientError &error)
{
    if (error.is(HAAPIError::Kind::Unauthorized))
        failAccess(HAAPIError::Kind::Unauthorized);
    else if (error.is(HAAPIError::Kind::Forbidden))
        failAccess(HAAPIError::Kind::Forbidden);
    else
        scheduleReconnect();
}

void HomeAssistantStore::refreshStatesSnapshot(std::function<void()> done)
{
    const qint64 epoch = m_sessionEpoch;
    const QString token = m_accessToken;
    if (token.isEmpty()) {
        if (done)
            done();
        return;
    }
    requestStates(m_serverURLString, token, [this, epoch, token, done](HAResult<HAStateList> states) mutable {
        if (!states.ok()) {
            if (epoch == m_sessionEpoch) {
                if (states.error().is(HAAPIError::Kind::Unauthorized))
                    failAccess(HAAPIError::Kind::Unauthorized);
                else if (states.error().is(HAAPIError::Kind::Forbidden))
                    failAccess(HAAPIError::Kind::Forbidden);
                // Any other failure of a refresh is of no consequence.
            }
            if (done)
                done();
            return;
        }
        prepareSnapshot(std::move(states).value(), std::nullopt, mappingInputs(),
                        [this, epoch, token, done = std::move(done)](Snapshot snapshot) {
                            if (epoch == m_sessionEpoch && token == m_accessToken) {
                                applyStates(std::move(snapshot));
                                SnapshotTrace::note(SnapshotTrace::Event::RefreshApplied);
                            }
                            if (done)
                                done();
                        });
    });
}

void HomeAssistantStore::clientDidAuthenticate(const QString &host)
{
    m_reconnectAttempt = 0;
    setConnectionStatus(HAConnectionStatus::connected(host));
    // Picks up what changed between the sync and the subscription.
    m_scheduler->schedule(0ms, this, [this] { refreshStatesSnapshot(); });
}

void HomeAssistantStore::clientDidFailAuthentication()
{
    failAccess(HAAPIError::Kind::Unauthorized);
}

void HomeAssistantStore::clientDidDisconnect()
{
    if (hasCredentials())
        scheduleReconnect();
}

void HomeAssistantStore::scheduleReconnect()
{
    if (m_reconnectTask)
        m_scheduler->cancel(std::exchange(m_reconnectTask, 0));
    setConnectionStatus(HAConnectionStatus::reconnecting(displayHost()));
    const qint64 attempt = m_reconnectAttempt++;
    const std::chrono::seconds delay(reconnectDelay(attempt));
    qCInfo(lcStore) << "reconnecting in" << delay.count() << "s";
    m_reconnectTask = m_scheduler->schedule(delay, this, [this] {
        m_reconnectTask = 0;
        connectToHomeAssistant(true);
    });
}

void HomeAssistantStore::failAccess(HAAPIError::Kind kind)
{
    const HAAPIError error(kind);
    qCWarning(lcStore) << "the server refused access:" << (kind == HAAPIError::Kind::Forbidden ? "403" : "401");
    ++m_sessionEpoch;
    cancelConnectionWork();
    m_client->resetSession();
    m_view->setPendingConfirmation(std::nullopt);
    m_commands->refuseAccess(error);
    setConnectionStatus(kind == HAAPIError::Kind::Forbidden ? HAConnectionStatus::forbidden()
                                                            : HAConnectionStatus::unauthorized());
}

bool HomeAssistantStore::saveSettingsAndConnect(const QString &url, const QString &token)
{
    const std::optional<QString> normalized = HomeAssistantURL::normalized(url);
    if (!normalized) {
        m_view->showToast(HAAPIError(HAAPIError::Kind::InvalidURL).errorDescription(), true);
        return false;
    }
    ++m_savesInFlight;
    Q_EMIT isSavingConnectionChanged();
    m_credentials->save(*normalized, token, this, [this, url = *normalized, token](std::optional<QString> error) {
        --m_savesInFlight;
        Q_EMIT isSavingConnectionChanged();
        if (error) {
            m_view->showToast(*error, true);
            Q_EMIT connectionSettingsSaved(false, *error);
            return;
        }
        applySavedConnection(url, token);
        if (std::exchange(m_storedConnectionFailure, std::nullopt))
            Q_EMIT storedConnectionProblemChanged();
        Q_EMIT connectionSettingsSaved(true, QString());
    });
    return true;
}

void HomeAssistantStore::applySavedConnection(const QString &url, const QString &token)
{
    const bool firstAnswer = !m_credentialsLoaded;
    m_credentialsLoaded = true; // a start-up load that answers later is older
    ++m_sessionEpoch;
    cancelConnectionWork();
    m_client->resetSession();
    m_commands->startAfresh();
    m_pendingUpdates.clear();
    if (m_flushTask)
        m_scheduler->cancel(std::exchange(m_flushTask, 0));

    m_sensitiveActions->resetSession();
    m_view->setPendingConfirmation(std::nullopt);
    m_view->setSelectedDeviceForDetail(std::nullopt);

    publishRooms({HARoom::favorites()});
    publishDevices({});
    if (!m_scenes->items().isEmpty()) {
        m_scenes->publish({});
        Q_EMIT scenesChanged();
    }
    m_confirmedDevices.clear();
    m_entityToRoom = {};
    m_acceptedSceneId.reset();
    setLastSyncAt(std::nullopt);

    setServerURLString(url);
    setAccessToken(token);
    m_hasLoadedOnce = false;
    if (firstAnswer)
        Q_EMIT hasLoadedCredentialsChanged();

    if (hasCredentials()) {
        connectToHomeAssistant(false);
    } else {
        setIsLoading(false);
        setConnectionStatus(HAConnectionStatus::demoMode(ServerAddress::displayHost(url)));
    }
}

void HomeAssistantStore::resyncAfterWake()
{
    if (m_credentialsLoaded && hasCredentials())
        connectToHomeAssistant(true);
}

void HomeAssistantStore::networkDidBecomeAvailable()
{
    if (!m_credentialsLoaded || !hasCredentials())
        return;
    using K = HAConnectionStatus::Kind;
    const K kind = m_connectionStatus.kind();
    if (kind == K::Reconnecting || kind == K::DemoMode || kind == K::Connecting)
        connectToHomeAssistant(true);
}
