// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HAAPIError.h"
#include "connection/client/HAClientError.h"
#include "connection/client/HARequestHandle.h"
#include "connection/client/HAResult.h"
#include "connection/client/HomeAssistantAPI.h"
#include "connection/client/HomeAssistantClientDelegate.h"
#include "model/HAColorPreset.h"
#include "model/HADeviceItem.h"
#include "model/HAEntityMapper.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"
#include "store/Scheduler.h"
#include "store/commands/CommandRoad.h"
#include "store/commands/OutstandingEdits.h"
#include "store/merge/ConfirmedDevices.h"
#include "store/merge/LiveUpdateBuffer.h"
#include "store/merge/Snapshot.h"
#include "store/merge/StateMapping.h"
#include "store/queries/StatusFigures.h"
#include "store/settings/CredentialStorage.h"
#include "store/settings/PersistedSettings.h"
#include "store/state/ConfirmationRequest.h"
#include "store/state/DeviceCommandStatus.h"
#include "store/state/HAConnectionStatus.h"
#include "store/state/ToastMessage.h"
#include "store/state/ViewState.h"
#include "store/update/InAppUpdate.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUuid>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AuditLogger;
class DeviceListModel;
class FilteredDeviceModel;
class HeapHandBack;
class OwnerAuthenticator;
class PreferenceStore;
class RoomListModel;
class SceneListModel;
class SensitiveActionGate;
struct ScreenshotPreviewParts;
class UrlOpener;

// The one observable store of everything the tray and its screens show:
// rooms, devices and scenes as list models, the connection status and the
// figures of the tray title. It keeps the one connection to the server
// (sync, live updates, reconnect with back-off, demo mode without a token),
// turns every device intent into an optimistic edit, and owns four parts
// the views reach through it: the view state (`view`: room, search, detail,
// toast, open question), the persisted settings (`settings`), the in-app
// update (`inAppUpdate`: check, download, install, the banner's dismissal) and the command road
// (`commands()`: one service call at a time, confirmation from reported state, rollback and retry,
// every stage in the history), with the owner's check before a sensitive action in front of it.
//
// Main thread only. Every published property notifies after its new value is
// stored. Work that starts "later" (a sync, a reconnect, a flush of live
// updates, a toast's dismissal) runs through the Scheduler on a later turn of
// the event loop, never inside the call that starts it; late results carry
// the session epoch they started under and are dropped when it moved on.
class HomeAssistantStore : public QObject, public HomeAssistantClientDelegate
{
    Q_OBJECT
    Q_MOC_INCLUDE("store/models/FilteredDeviceModel.h")
    Q_MOC_INCLUDE("store/models/RoomListModel.h")
    Q_MOC_INCLUDE("store/models/SceneListModel.h")

    // Lists. The filtered devices are the grid of the selected room or search.
    Q_PROPERTY(RoomListModel *rooms READ roomModel CONSTANT)
    Q_PROPERTY(SceneListModel *scenes READ sceneModel CONSTANT)
    Q_PROPERTY(FilteredDeviceModel *filteredDevices READ filteredDeviceModel CONSTANT)

    // What the views show and choose: room, search, detail, toast, question.
    Q_PROPERTY(ViewState *view READ view CONSTANT)
    Q_PROPERTY(QString serverURLString READ serverURLString WRITE setServerURLString NOTIFY serverURLStringChanged)

    // Published state.
    Q_PROPERTY(HAConnectionStatus connectionStatus READ connectionStatus NOTIFY connectionStatusChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isScreenshotPreview READ isScreenshotPreview CONSTANT)

    // The user's settings, persisted on every assignment.
    Q_PROPERTY(PersistedSettings *settings READ settings CONSTANT)
    // The in-app update: check, download, install, the banner's dismissal.
    Q_PROPERTY(InAppUpdate *inAppUpdate READ inAppUpdate CONSTANT)

    // Figures of the tray title and the footer, as one value.
    Q_PROPERTY(StatusFigures figures READ figures NOTIFY figuresChanged)

public:
    // What the store is built on. The client becomes the store's child; the
    // others are borrowed and must outlive the store. Without a URL opener
    // the server's page is never opened.
    struct Services {
        HomeAssistantAPI *client = nullptr;
        PreferenceStore *defaults = nullptr;
        CredentialStorage *credentials = nullptr;
        Scheduler *scheduler = nullptr;
        UrlOpener *urlOpener = nullptr;
        // Where every stage of every command is recorded (the application
        // passes AuditLogger::shared()); without one nothing is recorded.
        AuditLogger *audit = nullptr;
        // Asks the owner before a lock is unlocked or a garage, gate or door
        // opened; without one those actions are refused with a toast.
        OwnerAuthenticator *authenticator = nullptr;
    };

    // Reads the settings at once and asks the credential storage for the
    // address and token; until it answers, the store shows `connecting` with
    // only the favourites room. Then, with a token, it connects (when
    // `autoConnect`); without one it shows the sample home in demo mode and
    // asks for the settings window (when `autoConnect`).
    HomeAssistantStore(const Services &services, bool autoConnect, QObject *parent = nullptr);
    ~HomeAssistantStore() override;

    // The screenshot preview: the sample home in demo mode on fixed settings
    // (dark, Portuguese, the first scene active), built at once and never
    // connected. It is cut off from everything of the user's, whatever it is
    // given: its settings live in memory, the credential storage is never
    // asked (address and token are the defaults; a save stays in memory), and
    // no command reaches the history. Of `services` it takes the client, the
    // clock, the URL opener and the authenticator when given (a client and an
    // event-loop clock of its own otherwise); the preference store, the
    // credential storage and the history given are never used.
    [[nodiscard]] static std::unique_ptr<HomeAssistantStore> makeScreenshotDemoStore(const Services &services);
    [[nodiscard]] static std::unique_ptr<HomeAssistantStore> makeScreenshotDemoStore();

    // --- Lists ---
    [[nodiscard]] RoomListModel *roomModel() const { return m_rooms; }
    [[nodiscard]] DeviceListModel *deviceModel() const { return m_devices; }
    [[nodiscard]] SceneListModel *sceneModel() const { return m_scenes; }
    [[nodiscard]] FilteredDeviceModel *filteredDeviceModel() const { return m_filtered; }
    [[nodiscard]] const QList<HARoom> &rooms() const;
    [[nodiscard]] const QList<HADeviceItem> &devices() const;
    [[nodiscard]] const QList<HASceneItem> &scenes() const;

    // --- Device index and local edits ---
    // The current device with this id, checked against the list.
    [[nodiscard]] std::optional<HADeviceItem> device(const QString &id) const;
    // Edits one device in place, ahead of the server (one row changes, one
    // device-list notification): its last reported state stays what a
    // rollback restores. The detail screen follows when it shows that device.
    // Absent, and no change, for an unknown id.
    std::optional<HADeviceItem> mutateDevice(const QString &id, const std::function<void(HADeviceItem &)> &mutation);

    // --- View state ---
    [[nodiscard]] ViewState *view() const { return m_view; }

    // --- Connection settings ---
    [[nodiscard]] QString serverURLString() const { return m_serverURLString; }
    void setServerURLString(const QString &address);

    // The token in use, kept without surrounding blanks: every request
    // (sync, refresh, socket, commands) sends exactly this. Plain: assigning
    // it announces nothing but hasCredentials.
    [[nodiscard]] QString accessToken() const { return m_accessToken; }
    void setAccessToken(const QString &token);

    // --- Published state ---
    [[nodiscard]] HAConnectionStatus connectionStatus() const { return m_connectionStatus; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    // The rest are for C++ alone (the popover's controller, the connection
    // form, tests and benchmarks), which follow them through their signals.
    [[nodiscard]] const std::optional<QDateTime> &lastSyncAt() const { return m_lastSyncAt; }
    [[nodiscard]] bool hasCredentials() const { return !m_accessToken.isEmpty(); }
    [[nodiscard]] bool hasLoadedCredentials() const { return m_credentialsLoaded; }
    // Why the connection stored on this computer was not used at start (the
    // store then runs without a token), in the current language; empty when
    // it was used or none was stored, and again once a save succeeded.
    [[nodiscard]] QString storedConnectionProblem() const;
    [[nodiscard]] bool isSavingConnection() const { return m_savesInFlight > 0; }
    // True for the screenshot preview, for its whole life.
    [[nodiscard]] bool isScreenshotPreview() const { return m_preview != nullptr; }
    // The client the store was built on (a connection test from Settings
    // goes through it too).
    [[nodiscard]] HomeAssistantAPI *client() const { return m_client; }
    // Entity id (device or scene) -> where its last command stands; absent
    // means idle.
    [[nodiscard]] const QHash<QString, DeviceCommandStatus> &commandStatuses() const;

    // --- Settings ---
    [[nodiscard]] PersistedSettings *settings() const { return m_settings; }

    // --- In-app update ---
    [[nodiscard]] InAppUpdate *inAppUpdate() const { return m_inAppUpdate; }

    // --- Derived queries (cached per version of the device list) ---
    // Active lights and devices, the chosen power and temperature readings.
    [[nodiscard]] const StatusFigures &figures() const;
    bool hasActiveDevice(const QString &roomId) const;
    [[nodiscard]] bool hasActiveDevice(const HARoom &room) const { return figures().hasActiveDevice(room); }
    // The devices the grid shows, in device order (what filteredDevices lists).
    [[nodiscard]] QList<HADeviceItem> filteredDevices() const;
    [[nodiscard]] const QList<HASceneItem> &filteredScenes() const { return scenes(); }

    // --- Operations ---
    // (Re)starts the connection: demo mode without a token; otherwise closes
    // the socket, shows `connecting` unless silent, and syncs on a later turn.
    void connectToHomeAssistant(bool silent = false);
    // Cancels the running sync and the pending reconnect.
    void cancelConnectionWork();
    // Checks the address at once: false, with an error toast, when it is not
    // a server address. Otherwise saves address and token through the
    // credential storage and answers with connectionSettingsSaved(): on
    // success the store starts afresh on the new settings; on failure it
    // shows the failure as an error toast, hands the same message to the
    // signal and changes nothing else.
    bool saveSettingsAndConnect(const QString &url, const QString &token);
    // The machine woke up: with a token, a silent reconnect.
    void resyncAfterWake();
    // The network came back: with a token, a silent reconnect from the
    // reconnecting, connecting and demo states.
    void networkDidBecomeAvailable();
    // Back-off of the n-th reconnect in a row: 2, 4, 8, 16, then 30 seconds.
    [[nodiscard]] static int reconnectDelay(qint64 attempt);
    // Something outside the store freed much memory (a window was built or
    // closed): it goes back to the system with the snapshots' freed heap,
    // once the home has been quiet a while and no window shows (HeapHandBack).
    void returnFreedHeapLater();

    // Selects the room chosen as the opening room, when it is listed.
    void applyOpeningRoomPreference();
    // Opens the server's own web page in the browser, only when the address
    // is an http or https address with a host.
    Q_INVOKABLE void openHomeAssistantInBrowser();
    // Opens another web page (a device's entity list, a release page) the
    // same way: only an http or https address with a host, else nothing.
    Q_INVOKABLE void openWebPage(const QUrl &url);

    // --- Device intents (HomeAssistantStoreIntents.cpp) ---
    // Each looks the device up afresh, ignores it silently when it fails its
    // guard, edits it optimistically (covers, locks, scripts and scenes
    // excepted) and hands the service call to the command road. Each takes
    // the entity id first, so that an id and a value never swap unnoticed.
    //
    // A tap on a card or the detail screen's power button. Unlocking a lock
    // or opening a garage, gate or door first asks the owner to authenticate
    // (or to confirm, when that setting is off).
    void requestToggle(const HADeviceItem &device);
    void toggleDevice(const QString &id);
    // 0 switches the light off at once; above 0 the value is sent after the
    // slider rests (debounced), while the card follows every value.
    void setBrightness(const QString &id, double percentage);
    void setColorTemperature(const QString &id, qint64 kelvin);
    void setCustomRGB(const QString &id, const RGBColor &color);
    // A white preset as a colour temperature, any other as its colour.
    void applyColorPreset(const QString &id, const HAColorPreset &preset);
    void setEffect(const QString &id, const QString &effect);
    void setClimateMode(const QString &id, const QString &mode);
    // Rounded to the device's step and kept in its range before it is shown
    // and sent.
    void setClimateTemperature(const QString &id, double value);
    void setClimateFan(const QString &id, const QString &fanMode);
    void activateScene(const QString &sceneId);
    // Local only, remembered across launches; survives a rollback.
    void toggleFavorite(const QString &id);
    // Lights, switches and fans of the room (of every room for favourites).
    void setRoomPower(const HARoom &room, bool on);
    // Asks first when that setting is on and some light is on.
    void requestTurnOffAllLights();
    void turnOffAllLights();

    // --- Command road ---
    // What every intent hands its service call to.
    [[nodiscard]] CommandRoad &commands() const { return *m_commands; }
    // Offers to send the entity's last command again (after a failure).
    void retryCommand(const QString &id);
    // Entities whose owner-authentication prompt is open.
    [[nodiscard]] bool isAuthenticationInProgress(const QString &id) const;

    // --- HomeAssistantClientDelegate ---
    void clientDidAuthenticate(const QString &host) override;
    void clientDidFailAuthentication() override;
    void clientDidReceiveStateUpdate(const QJsonObject &state) override;
    void clientDidRemoveEntity(const QString &entityId) override;
    void clientDidDisconnect() override;

Q_SIGNALS:
    void serverURLStringChanged();
    // Emitted on every assignment, also of an equal status.
    void connectionStatusChanged();
    void isLoadingChanged();
    void lastSyncAtChanged();
    void hasCredentialsChanged();
    void hasLoadedCredentialsChanged();
    // Also when only the language of its text changed.
    void storedConnectionProblemChanged();
    void isSavingConnectionChanged();
    void commandStatusesChanged();
    // One per publication of the device list: a snapshot, a batch of live
    // updates, a removal or one local edit.
    void devicesChanged();
    void roomsChanged();
    void scenesChanged();
    void figuresChanged();
    // The end of a save that saveSettingsAndConnect() accepted; `error` is
    // the failure's message, empty when saved.
    void connectionSettingsSaved(bool saved, const QString &error);

private:
    struct SyncRun;

    // Construction. A preview store owns `preview`, the storage it keeps in
    // place of the user's; the services point into it.
    HomeAssistantStore(const Services &services, bool autoConnect, std::unique_ptr<ScreenshotPreviewParts> preview,
                       QObject *parent);
    void enterScreenshotPreview();
    void credentialsLoaded(CredentialStorage::Loaded loaded);
    void showSampleHome();
    void renameSampleHome();

    // Connection life cycle (HomeAssistantStoreConnection.cpp).
    void performSync(const std::shared_ptr<SyncRun> &run, const QString &baseURL, const QString &token);
    void finishSync(const std::shared_ptr<SyncRun> &run);
    void applySync(const std::shared_ptr<SyncRun> &run, const QString &unit, Snapshot snapshot);
    void syncFailed(const HAClientError &error);
    // Re-reads all states and applies them; `done` runs once it has ended
    // either way (the confirmation watchdog waits for it).
    void refreshStatesSnapshot(std::function<void()> done = {});
    void scheduleReconnect();
    void failAccess(HAAPIError::Kind kind);
    void applySavedConnection(const QString &url, const QString &token);
    [[nodiscard]] QString displayHost() const;
    // The one place each of these requests is made.
    HARequestHandle requestStates(const QString &baseURL, const QString &token, HomeAssistantAPI::StatesCallback done);
    HARequestHandle requestAreas(const QString &baseURL, const QString &token, HomeAssistantAPI::ListCallback done);

    // Command road and owner checks (HomeAssistantStoreCommands.cpp).
    void setUpCommandRoad(const Services &services);
    void enqueue(const QString &id, const QString &domain, const QString &service, QVariantMap payload, bool debounce,
                 bool authenticated);
    // Edits the device ahead of the server, so the screens follow at once,
    // and hands its call over. The edit stays over every state the server
    // reports of the device until its commands have settled.
    void editAndEnqueue(const QString &id, OutstandingEdits::Edit edit, const QString &domain, const QString &service,
                        QVariantMap payload, bool debounce, bool authenticated = false);
    void commandStatusChanged(const QString &id);
    void markSceneActivated(const QString &sceneId, bool locally);

    // Device intents (HomeAssistantStoreIntents.cpp).
    // Local edits made while one lives announce the device list once, when
    // the last one ends: switching a room or every light is one publication.
    class EditBatch
    {
    public:
        explicit EditBatch(HomeAssistantStore &store);
        ~EditBatch();
        EditBatch(const EditBatch &) = delete;
        EditBatch &operator=(const EditBatch &) = delete;

    private:
        HomeAssistantStore &m_store;
    };
    void setPower(const QString &id, bool on, bool authenticated);
    // The device with this id when it is available, writable and settled.
    [[nodiscard]] std::optional<HADeviceItem> controllable(const QString &id) const;

    // Live-state merge (HomeAssistantStoreMerge.cpp).
    void flushPendingStateUpdates();
    void handleSceneStateUpdate(const QString &entityId, const QJsonObject &state);
    void applyStates(Snapshot snapshot);
    void applyScenes(QList<HASceneItem> scenes);
    // Publishes `rooms` (the published ones by default) with the pseudo-rooms
    // the devices call for.
    void updateRoomList();
    void updateRoomList(const QList<HARoom> &rooms);
    void refreshDetail();
    [[nodiscard]] StateMapping::Inputs mappingInputs() const;
    // The published devices and reported states a snapshot is compared with.
    [[nodiscard]] Snapshot::Base snapshotBase() const;
    // Maps a states list (with the areas' rooms, when given) and compares it
    // with the published lists on a worker, then hands it to `apply` on this
    // thread.
    void prepareSnapshot(HAStateList states, std::optional<HAEntityMapper::Areas> areas, StateMapping::Inputs inputs,
                         std::function<void(Snapshot)> apply);

    // Publication helpers.
    void publishRooms(const QList<HARoom> &rooms);
    // Publishes a whole new device list; the list it replaces goes to
    // `replaced` when given.
    void publishDevices(QList<HADeviceItem> devices, QList<HADeviceItem> *replaced = nullptr);
    // The same with the list already compared with the published one, but
    // for the rows in `altered` (see KeyedListModel::publish()).
    void publishDevices(QList<HADeviceItem> devices, DeviceListModel::Changes changes, const QList<qsizetype> &altered,
                        QList<HADeviceItem> *replaced);
    // Frees a snapshot's worth of old lists on a worker; when asked (after a
    // large snapshot or a reconnect's), the freed heap goes back to the
    // system once the store has been quiet a while (see HeapHandBack).
    void disposeLater(QList<HADeviceItem> devices, bool trimHeap);
    void devicesPublished();
    void setConnectionStatus(const HAConnectionStatus &status);
    void setIsLoading(bool loading);
    void setLastSyncAt(const std::optional<QDateTime> &time);
    void languageApplied();
    void sensorChosen();
    void updateFilter();
    [[nodiscard]] HATimestamp now() const;

    // Services. The preview's own storage comes first: the members below
    // borrow it.
    std::unique_ptr<ScreenshotPreviewParts> m_preview;
    HomeAssistantAPI *m_client;
    PreferenceStore *m_defaults;
    CredentialStorage *m_credentials;
    Scheduler *m_scheduler;
    UrlOpener *m_urlOpener;
    const bool m_autoConnect;

    // Lists.
    DeviceListModel *m_devices;
    RoomListModel *m_rooms;
    SceneListModel *m_scenes;
    FilteredDeviceModel *m_filtered;

    ViewState *m_view; // a child
    PersistedSettings *m_settings; // a child
    InAppUpdate *m_inAppUpdate; // a child

    // Connection and published state.
    QString m_serverURLString;
    QString m_accessToken;
    HAConnectionStatus m_connectionStatus;
    bool m_isLoading = false;
    std::optional<QDateTime> m_lastSyncAt;

    // Per-session command state.
    ConfirmedDevices m_confirmedDevices{*m_devices}; // the last state the server reported
    qint64 m_sessionEpoch = 0;
    CommandRoad *m_commands = nullptr; // a child
    SensitiveActionGate *m_sensitiveActions = nullptr; // a child
    int m_editBatchDepth = 0;
    bool m_editsUnpublished = false; // edits made in a batch, not announced yet

    // Connection and merge.
    HAEntityRooms m_entityToRoom;
    QString m_climateTemperatureUnit = QStringLiteral("°C");
    HAEntityMapper::UserLists m_userLists; // read once, when the credentials load
    std::shared_ptr<SyncRun> m_sync;
    Scheduler::TaskId m_reconnectTask = 0;
    std::unique_ptr<HeapHandBack> m_heapHandBack;
    Scheduler::TaskId m_flushTask = 0;
    qint64 m_reconnectAttempt = 0;
    bool m_hasLoadedOnce = false;
    bool m_reconnecting = false; // the running connection follows a loaded home
    // A scene whose run the server accepted and has not reported yet: shown
    // as active until its report brings the server's time.
    std::optional<QString> m_acceptedSceneId;
    LiveUpdateBuffer m_pendingUpdates;
    bool m_credentialsLoaded = false;
    std::optional<KeychainHelper::SaveError> m_storedConnectionFailure;
    int m_savesInFlight = 0;

    mutable std::optional<StatusFigures> m_figures;
    mutable quint64 m_figuresVersion = 0;
};
