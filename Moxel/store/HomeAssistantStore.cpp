// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Construction, interface state, toasts, settings and derived queries. The
// connection life cycle and the live merge have files of their own.

#include "store/HomeAssistantStore.h"

#include "connection/storage/PreferenceStore.h"
#include "model/L10n.h"
#include "store/ServerAddress.h"
#include "store/StoreLogging.h"
#include "store/UrlOpener.h"
#include "store/models/DeviceListModel.h"
#include "store/models/FilteredDeviceModel.h"
#include "store/models/RoomListModel.h"
#include "store/models/SceneListModel.h"

#include <QCoreApplication>
#include <QEvent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace std::chrono_literals;
using Keys = PersistedSettings::Keys;

namespace {

constexpr std::chrono::milliseconds kToastDuration = 3500ms;

} // namespace

HomeAssistantStore::HomeAssistantStore(const Services &services, bool autoConnect, QObject *parent)
    : QObject(parent), m_client(services.client), m_defaults(services.defaults), m_credentials(services.credentials),
      m_scheduler(services.scheduler), m_urlOpener(services.urlOpener), m_autoConnect(autoConnect),
      m_devices(new DeviceListModel(this)), m_rooms(new RoomListModel(this)), m_scenes(new SceneListModel(this)),
      m_filtered(new FilteredDeviceModel(m_devices, this)),
      // Named in the system's language: the language setting is read below.
      m_selectedRoom(HARoom::favorites())
{
    Q_ASSERT(m_client && m_defaults && m_credentials && m_scheduler);
    const auto statusOf = [this](const QString &id) -> const DeviceCommandStatus * {
        const auto it = m_commandStatuses.constFind(id);
        return it == m_commandStatuses.cend() ? nullptr : &it.value();
    };
    m_devices->setStatusLookup(statusOf);
    m_scenes->setStatusLookup(statusOf);
    m_rooms->setActivityProbe([this](const HARoom &room) { return figures().hasActiveDevice(room); });

    m_settings = PersistedSettings::read(*m_defaults);
    L10n::setForcedLanguage(PersistedSettings::forcedLanguage(m_settings.language));

    m_client->setParent(this);
    m_client->setDelegate(this);
    setUpCommandRoad(services);

    // The two sensor choices are written back at once, as empty texts when
    // they were missing.
    writeSetting(Keys::temperatureSensor, m_settings.temperatureSensorId);
    writeSetting(Keys::powerSensor, m_settings.powerSensorId);

    // Until the keyring answers nothing is known of the home: the store shows
    // its connecting state with the favourites room alone.
    m_rooms->publish({HARoom::favorites()});
    m_isLoading = m_autoConnect;
    updateFilter();

    m_credentials->load(this, [this](CredentialStorage::Loaded loaded) { credentialsLoaded(std::move(loaded)); });
}

HomeAssistantStore::~HomeAssistantStore()
{
    // The client outlives this body as a child; it must not call back into a
    // half-destroyed store.
    m_client->setDelegate(nullptr);
}

void HomeAssistantStore::credentialsLoaded(CredentialStorage::Loaded loaded)
{
    if (m_credentialsLoaded)
        return; // settings saved meanwhile are newer than what was loaded
    m_credentialsLoaded = true;
    m_userLists = {std::move(loaded.scriptCommands), std::move(loaded.ignoredSuffixes),
                   std::move(loaded.stripScenePrefixes)};
    setServerURLString(loaded.serverURL);
    setAccessToken(loaded.token);

    if (!m_accessToken.isEmpty()) {
        setIsLoading(m_autoConnect);
        if (m_autoConnect)
            connectToHomeAssistant(false);
    } else {
        setIsLoading(false);
        showSampleHome();
        setConnectionStatus(HAConnectionStatus::demoMode(displayHost()));
        setShowingSettings(m_autoConnect);
    }
    Q_EMIT hasLoadedCredentialsChanged();
    if (loaded.error)
        showToast(*loaded.error, true);
}

void HomeAssistantStore::showSampleHome()
{
    publishRooms(HARoom::defaultRooms());
    publishDevices(HADeviceItem::defaultMockupDevices());
    m_scenes->publish(HASceneItem::defaultMockupScenes());
    Q_EMIT scenesChanged();
    m_confirmedDevices.clear();
    for (const HADeviceItem &device : devices())
        m_confirmedDevices.insert(device.id, device);
}

// --- Lists and the device index ---

const QList<HARoom> &HomeAssistantStore::rooms() const
{
    return m_rooms->items();
}

const QList<HADeviceItem> &HomeAssistantStore::devices() const
{
    return m_devices->items();
}

const QList<HASceneItem> &HomeAssistantStore::scenes() const
{
    return m_scenes->items();
}

std::optional<HADeviceItem> HomeAssistantStore::device(const QString &id) const
{
    if (const HADeviceItem *found = m_devices->find(id))
        return *found;
    return std::nullopt;
}

std::optional<HADeviceItem> HomeAssistantStore::mutateDevice(const QString &id,
                                                             const std::function<void(HADeviceItem &)> &mutation)
{
    const quint64 before = m_devices->version();
    std::optional<HADeviceItem> edited = m_devices->mutate(id, mutation);
    if (!edited)
        return std::nullopt;
    if (m_devices->version() != before) {
        if (m_editBatchDepth > 0)
            m_editsUnpublished = true;
        else
            devicesPublished();
    }
    if (m_detail && m_detail->id == id)
        setSelectedDeviceForDetail(edited);
    return edited;
}

void HomeAssistantStore::publishRooms(const QList<HARoom> &rooms)
{
    if (m_rooms->items() == rooms)
        return;
    m_rooms->publish(rooms);
    m_rooms->refreshActivity();
    Q_EMIT roomsChanged();
}

void HomeAssistantStore::publishDevices(QList<HADeviceItem> devices, QList<HADeviceItem> *replaced)
{
    if (m_devices->publish(std::move(devices), replaced))
        devicesPublished();
}

void HomeAssistantStore::publishDevices(QList<HADeviceItem> devices, DeviceListModel::Changes changes,
                                        const QList<qsizetype> &altered, QList<HADeviceItem> *replaced)
{
    if (m_devices->publish(std::move(devices), std::move(changes), altered, replaced))
        devicesPublished();
}

void HomeAssistantStore::disposeLater(QList<HADeviceItem> devices, QHash<QString, HADeviceItem> reported, bool trimHeap)
{
    m_scheduler->runInBackground(
        this, [devices = std::move(devices), reported = std::move(reported), trimHeap]() mutable -> Scheduler::Finish {
            devices = {};
            reported = {};
#if defined(__GLIBC__)
            // glibc keeps the freed JSON tree and lists of a large snapshot in
            // its arenas; hand them back so a big home does not keep its peak.
            if (trimHeap)
                malloc_trim(0);
#else
        Q_UNUSED(trimHeap)
#endif
            return {};
        });
}

void HomeAssistantStore::devicesPublished()
{
    Q_EMIT devicesChanged();
    Q_EMIT figuresChanged();
    m_rooms->refreshActivity();
}

// --- Interface state ---

void HomeAssistantStore::setSelectedRoom(const HARoom &room)
{
    if (room == m_selectedRoom)
        return;
    m_selectedRoom = room;
    updateFilter();
    Q_EMIT selectedRoomChanged();
}

void HomeAssistantStore::selectRoomById(const QString &id)
{
    if (const HARoom *room = m_rooms->find(id))
        setSelectedRoom(*room);
}

void HomeAssistantStore::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    updateFilter();
    Q_EMIT searchQueryChanged();
}

void HomeAssistantStore::setSearchVisible(bool visible)
{
    if (visible == m_isSearchVisible)
        return;
    m_isSearchVisible = visible;
    Q_EMIT isSearchVisibleChanged();
}

void HomeAssistantStore::setSelectedDeviceForDetail(const std::optional<HADeviceItem> &device)
{
    if (device == m_detail)
        return;
    m_detail = device;
    Q_EMIT selectedDeviceForDetailChanged();
}

void HomeAssistantStore::showDetailForDevice(const QString &id)
{
    setSelectedDeviceForDetail(id.isEmpty() ? std::nullopt : device(id));
}

void HomeAssistantStore::setShowingSettings(bool showing)
{
    if (showing == m_isShowingSettings)
        return;
    m_isShowingSettings = showing;
    Q_EMIT isShowingSettingsChanged();
}

void HomeAssistantStore::setServerURLString(const QString &address)
{
    if (address == m_serverURLString)
        return;
    m_serverURLString = address;
    Q_EMIT serverURLStringChanged();
}

void HomeAssistantStore::setAccessToken(const QString &token)
{
    const bool had = hasCredentials();
    m_accessToken = token;
    if (had != hasCredentials())
        Q_EMIT hasCredentialsChanged();
}

void HomeAssistantStore::setConnectionStatus(const HAConnectionStatus &status)
{
    m_connectionStatus = status;
    Q_EMIT connectionStatusChanged();
}

void HomeAssistantStore::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void HomeAssistantStore::setLastSyncAt(const std::optional<QDateTime> &time)
{
    m_lastSyncAt = time;
    Q_EMIT lastSyncAtChanged();
}

void HomeAssistantStore::setPendingConfirmation(std::optional<ConfirmationRequest> request)
{
    if (!request && !m_pendingConfirmation)
        return;
    m_pendingConfirmation = std::move(request);
    Q_EMIT pendingConfirmationChanged();
}

void HomeAssistantStore::setCommandStatus(const QString &id, const std::optional<DeviceCommandStatus> &status)
{
    const auto it = m_commandStatuses.constFind(id);
    const bool present = it != m_commandStatuses.cend();
    if (status ? (present && it.value() == *status) : !present)
        return;
    if (status)
        m_commandStatuses.insert(id, *status);
    else
        m_commandStatuses.remove(id);
    m_devices->commandStatusChanged(id);
    m_scenes->commandStatusChanged(id);
    Q_EMIT commandStatusesChanged();
}

void HomeAssistantStore::updateFilter()
{
    m_filtered->setFilter(DeviceFilter(m_searchQuery, m_selectedRoom.id));
}

HATimestamp HomeAssistantStore::now() const
{
    return HATimestamp::fromDateTime(m_scheduler->wallClock());
}

// --- Toasts, popover, opening room, browser ---

void HomeAssistantStore::showToast(const QString &text, bool isError)
{
    if (m_toastTask)
        m_scheduler->cancel(m_toastTask);
    setToast(ToastMessage{QUuid::createUuid(), text, isError});
    m_toastTask = m_scheduler->schedule(kToastDuration, this, [this] {
        m_toastTask = 0;
        setToast(std::nullopt);
    });
}

void HomeAssistantStore::dismissToast()
{
    if (m_toastTask)
        m_scheduler->cancel(std::exchange(m_toastTask, 0));
    setToast(std::nullopt);
}

void HomeAssistantStore::setToast(std::optional<ToastMessage> toast)
{
    if (!toast && !m_toast)
        return;
    m_toast = std::move(toast);
    Q_EMIT toastChanged();
}

void HomeAssistantStore::setPopoverPresented(bool presented)
{
    m_isPopoverPresented = presented;
    Q_EMIT isPopoverPresentedChanged();
    if (!presented) {
        setSelectedDeviceForDetail(std::nullopt);
        setPendingConfirmation(std::nullopt);
    }
}

void HomeAssistantStore::applyOpeningRoomPreference()
{
    selectRoomById(m_settings.defaultOpeningRoomId);
}

void HomeAssistantStore::openHomeAssistantInBrowser()
{
    const std::optional<QUrl> url = ServerAddress::browsableURL(m_serverURLString);
    if (!url) {
        qCInfo(lcStore) << "the server address is not an http(s) address with a host; not opening it";
        return;
    }
    if (m_urlOpener)
        m_urlOpener->open(*url);
}

void HomeAssistantStore::openWebPage(const QUrl &url)
{
    const std::optional<QUrl> page = ServerAddress::browsableURL(url.toString(QUrl::FullyEncoded));
    if (!page) {
        qCInfo(lcStore) << "not opening an address that is not an http(s) address with a host";
        return;
    }
    if (m_urlOpener)
        m_urlOpener->open(*page);
}

void HomeAssistantStore::answerConfirmation(bool confirmed)
{
    std::optional<ConfirmationRequest> request = std::exchange(m_pendingConfirmation, std::nullopt);
    if (!request)
        return;
    Q_EMIT pendingConfirmationChanged();
    if (confirmed && request->action)
        request->action();
}

// --- Settings ---

void HomeAssistantStore::writeSetting(const QString &key, const QJsonValue &value)
{
    if (const std::optional<FileError> error = m_defaults->setValue(key, value))
        qCWarning(lcStore) << "could not save the setting" << key << ":" << error->errorDescription();
}

void HomeAssistantStore::setHotKeyEnabled(bool enabled)
{
    const bool changed = enabled != m_settings.hotKeyEnabled;
    m_settings.hotKeyEnabled = enabled;
    writeSetting(Keys::hotKeyEnabled, enabled);
    if (changed)
        Q_EMIT hotKeyEnabledChanged();
}

void HomeAssistantStore::setAutoCheckUpdates(bool enabled)
{
    const bool changed = enabled != m_settings.autoCheckUpdates;
    m_settings.autoCheckUpdates = enabled;
    writeSetting(Keys::autoCheckUpdates, enabled);
    if (changed)
        Q_EMIT autoCheckUpdatesChanged();
}

void HomeAssistantStore::setThemeMode(AppThemeMode mode)
{
    const bool changed = mode != m_settings.themeMode;
    m_settings.themeMode = mode;
    if (!isScreenshotPreview())
        writeSetting(Keys::themeMode, AppThemeModes::rawValue(mode));
    if (changed)
        Q_EMIT themeModeChanged();
}

void HomeAssistantStore::setLanguage(AppLanguage language)
{
    m_settings.language = language;
    if (!isScreenshotPreview())
        writeSetting(Keys::language, AppLanguages::rawValue(language));
    // The text language first: everything below re-reads texts. The views,
    // which this library does not see, hear of it through Qt's own
    // language-change event on the application.
    L10n::setForcedLanguage(PersistedSettings::forcedLanguage(language));
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &changed);
    }
    Q_EMIT languageChanged();
    m_devices->languageChanged();
    m_rooms->languageChanged();
    m_scenes->languageChanged();
    Q_EMIT selectedRoomChanged(); // its display name
    Q_EMIT connectionStatusChanged(); // its label
}

void HomeAssistantStore::setDefaultOpeningRoomId(const QString &id)
{
    const bool changed = id != m_settings.defaultOpeningRoomId;
    m_settings.defaultOpeningRoomId = id;
    writeSetting(Keys::defaultOpeningRoomId, id);
    if (changed)
        Q_EMIT defaultOpeningRoomIdChanged();
}

void HomeAssistantStore::setMenuBarDisplayMode(MenuBarDisplayMode mode)
{
    const bool changed = mode != m_settings.menuBarDisplayMode;
    m_settings.menuBarDisplayMode = mode;
    writeSetting(Keys::menuBarDisplayMode, MenuBarDisplayModes::rawValue(mode));
    if (changed)
        Q_EMIT menuBarDisplayModeChanged();
}

void HomeAssistantStore::setRequireBiometricsForSensitiveActions(bool required)
{
    const bool changed = required != m_settings.requireBiometricsForSensitiveActions;
    m_settings.requireBiometricsForSensitiveActions = required;
    writeSetting(Keys::requireBiometrics, required);
    if (changed)
        Q_EMIT requireBiometricsForSensitiveActionsChanged();
}

void HomeAssistantStore::setConfirmTurnOffAll(bool confirm)
{
    const bool changed = confirm != m_settings.confirmTurnOffAll;
    m_settings.confirmTurnOffAll = confirm;
    writeSetting(Keys::confirmTurnOffAll, confirm);
    if (changed)
        Q_EMIT confirmTurnOffAllChanged();
}

void HomeAssistantStore::setTemperatureSensorId(const QString &id)
{
    const bool changed = id != m_settings.temperatureSensorId;
    m_settings.temperatureSensorId = id;
    writeSetting(Keys::temperatureSensor, id);
    if (changed) {
        m_figures.reset();
        Q_EMIT temperatureSensorIdChanged();
        Q_EMIT figuresChanged();
    }
}

void HomeAssistantStore::setPowerSensorId(const QString &id)
{
    const bool changed = id != m_settings.powerSensorId;
    m_settings.powerSensorId = id;
    writeSetting(Keys::powerSensor, id);
    if (changed) {
        m_figures.reset();
        Q_EMIT powerSensorIdChanged();
        Q_EMIT figuresChanged();
    }
}

// --- Derived queries ---

const StatusFigures &HomeAssistantStore::figures() const
{
    if (!m_figures || m_figuresVersion != m_devices->version()) {
        m_figures = StatusFigures::compute(devices(), m_settings.powerSensorId, m_settings.temperatureSensorId,
                                           [this](const QString &id) { return m_devices->find(id); });
        m_figuresVersion = m_devices->version();
    }
    return *m_figures;
}

bool HomeAssistantStore::hasActiveDevice(const QString &roomId) const
{
    return figures().hasActiveDevice(HARoom{roomId, {}});
}

QList<HADeviceItem> HomeAssistantStore::filteredDevices() const
{
    const DeviceFilter &filter = m_filtered->filter();
    QList<HADeviceItem> result;
    for (const HADeviceItem &device : devices()) {
        if (filter.accepts(device))
            result.append(device);
    }
    return result;
}

QVariant HomeAssistantStore::selectedDeviceForDetailValue() const
{
    return m_detail ? QVariant::fromValue(*m_detail) : QVariant();
}

QVariant HomeAssistantStore::toastValue() const
{
    return m_toast ? QVariant::fromValue(*m_toast) : QVariant();
}

QVariant HomeAssistantStore::pendingConfirmationValue() const
{
    return m_pendingConfirmation ? QVariant::fromValue(*m_pendingConfirmation) : QVariant();
}

QVariant HomeAssistantStore::powerReadingWattsValue() const
{
    const std::optional<double> watts = powerReadingWatts();
    return watts ? QVariant(*watts) : QVariant();
}

QVariant HomeAssistantStore::primaryTemperatureCelsiusValue() const
{
    const std::optional<double> celsius = primaryTemperatureCelsius();
    return celsius ? QVariant(*celsius) : QVariant();
}
