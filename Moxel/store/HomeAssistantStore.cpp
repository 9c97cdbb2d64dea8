// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Construction, interface state, toasts, settings and derived queries. The
// connection life cycle and the live merge have files of their own.

#include "store/HomeAssistantStore.h"

#include "connection/client/HomeAssistantClient.h"
#include "connection/storage/KeychainHelper.h"
#include "connection/storage/PreferenceStore.h"
#include "model/L10n.h"
#include "store/ServerAddress.h"
#include "store/StoreLogging.h"
#include "store/UrlOpener.h"
#include "store/merge/HeapHandBack.h"
#include "store/models/DeviceListModel.h"
#include "store/models/FilteredDeviceModel.h"
#include "store/models/RoomListModel.h"
#include "store/models/SceneListModel.h"
#include "store/settings/ScreenshotPreviewParts.h"

#include <QCoreApplication>
#include <QEvent>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// A screenshot preview's language is its own: once it is gone, the text
// language is again the one it found (unless someone else chose another
// meanwhile: the caller checks). The views hear of it as of any change of
// the language setting.
void restoreTextLanguage(const std::optional<QString> &language)
{
    L10n::setForcedLanguage(language);
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &changed);
    }
}

} // namespace

HomeAssistantStore::HomeAssistantStore(const Services &services, bool autoConnect, QObject *parent)
    : HomeAssistantStore(services, autoConnect, nullptr, parent)
{ }

std::unique_ptr<HomeAssistantStore> HomeAssistantStore::makeScreenshotDemoStore()
{
    return makeScreenshotDemoStore(Services{});
}

std::unique_ptr<HomeAssistantStore> HomeAssistantStore::makeScreenshotDemoStore(const Services &services)
{
    auto preview = std::make_unique<ScreenshotPreviewParts>(services.scheduler == nullptr);
    Services isolated = services;
    isolated.client = services.client ? services.client : new HomeAssistantClient();
    isolated.defaults = &preview->defaults;
    isolated.credentials = &preview->credentials;
    if (!services.scheduler)
        isolated.scheduler = preview->scheduler.get();
    // The history given stays in `isolated`: the store itself keeps it out
    // of a preview's command road.
    return std::unique_ptr<HomeAssistantStore>(new HomeAssistantStore(isolated, false, std::move(preview), nullptr));
}

HomeAssistantStore::HomeAssistantStore(const Services &services, bool autoConnect,
                                       std::unique_ptr<ScreenshotPreviewParts> preview, QObject *parent)
    : QObject(parent), m_preview(std::move(preview)), m_client(services.client), m_defaults(services.defaults),
      m_credentials(services.credentials), m_scheduler(services.scheduler), m_urlOpener(services.urlOpener),
      m_autoConnect(autoConnect), m_devices(new DeviceListModel(this)), m_rooms(new RoomListModel(this)),
      m_scenes(new SceneListModel(this)), m_filtered(new FilteredDeviceModel(m_devices, this)),
      // The favourites room is named in the system's language: the view
      // state is built before the language setting is read.
      m_view(new ViewState(*services.scheduler, *m_rooms, *m_devices, this)),
      m_settings(new PersistedSettings(*services.defaults, isScreenshotPreview(), this)),
      m_inAppUpdate(new InAppUpdate(*m_view, this)),
      m_heapHandBack(std::make_unique<HeapHandBack>(
          *services.scheduler, this, [this] { return m_view->isPopoverPresented() || m_view->isShowingSettings(); }))
{
    Q_ASSERT(m_client && m_defaults && m_credentials && m_scheduler);
    const auto statusOf = [this](const QString &id) -> const DeviceCommandStatus * {
        const QHash<QString, DeviceCommandStatus> &statuses = m_commands->statuses();
        const auto it = statuses.constFind(id);
        return it == statuses.cend() ? nullptr : &it.value();
    };
    m_devices->setStatusLookup(statusOf);
    m_scenes->setStatusLookup(statusOf);
    m_rooms->setActivityProbe([this](const HARoom &room) { return figures().hasActiveDevice(room); });

    m_client->setParent(this);
    m_client->setDelegate(this);
    setUpCommandRoad(services);

    connect(m_settings, &PersistedSettings::languageChanged, this, &HomeAssistantStore::languageApplied);
    connect(m_settings, &PersistedSettings::temperatureSensorIdChanged, this, &HomeAssistantStore::sensorChosen);
    connect(m_settings, &PersistedSettings::powerSensorIdChanged, this, &HomeAssistantStore::sensorChosen);

    // Until the keyring answers nothing is known of the home: the store shows
    // its connecting state with the favourites room alone.
    m_rooms->publish({HARoom::favorites()});
    m_isLoading = m_autoConnect;
    connect(m_view, &ViewState::selectedRoomChanged, this, &HomeAssistantStore::updateFilter);
    connect(m_view, &ViewState::searchQueryChanged, this, &HomeAssistantStore::updateFilter);
    connect(m_view, &ViewState::isSearchVisibleChanged, this,
            [this] { m_filtered->setKeepsSearchKeys(m_view->isSearchVisible()); });
    updateFilter();

    if (m_preview)
        enterScreenshotPreview();
    else
        m_credentials->load(this, [this](CredentialStorage::Loaded loaded) { credentialsLoaded(std::move(loaded)); });
}

HomeAssistantStore::~HomeAssistantStore()
{
    // The client outlives this body as a child; it must not call back into a
    // half-destroyed store.
    m_client->setDelegate(nullptr);
    // A preview's own storage and clock go with the members, before the
    // children that borrow them would: those go first.
    if (m_preview) {
        const bool ownLanguage = L10n::forcedLanguage() == PersistedSettings::forcedLanguage(m_settings->language());
        const QObjectList children = this->children();
        qDeleteAll(children);
        if (ownLanguage)
            restoreTextLanguage(m_preview->textLanguageBefore);
    }
}

// Nothing is asked of the storage: the preview starts as a first launch
// does, with the default address and no token, and shows the sample home
// with its first scene as the one that ran last.
void HomeAssistantStore::enterScreenshotPreview()
{
    CredentialStorage::Loaded firstLaunch;
    firstLaunch.serverURL = QString::fromLatin1(KeychainHelper::defaultServerURL);
    credentialsLoaded(std::move(firstLaunch));
    QList<HASceneItem> scenes = this->scenes();
    const QString firstScene = scenes.isEmpty() ? QString() : scenes.first().id;
    for (HASceneItem &scene : scenes)
        scene.isActive = scene.id == firstScene;
    m_scenes->publish(std::move(scenes));
    Q_EMIT scenesChanged();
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
        m_view->setShowingSettings(m_autoConnect);
    }
    Q_EMIT hasLoadedCredentialsChanged();
    if (loaded.failure) {
        m_storedConnectionFailure = std::move(loaded.failure);
        Q_EMIT storedConnectionProblemChanged();
    }
    if (loaded.error)
        m_view->showToast(*loaded.error, true);
}

void HomeAssistantStore::showSampleHome()
{
    publishRooms(HARoom::defaultRooms());
    publishDevices(HADeviceItem::defaultMockupDevices());
    m_scenes->publish(HASceneItem::defaultMockupScenes());
    Q_EMIT scenesChanged();
    m_confirmedDevices.clear();
}

// The sample home's names follow the language, as they would have on a
// first launch in it; states, favourites and edits stay. A home of a server
// keeps the names the server gave.
void HomeAssistantStore::renameSampleHome()
{
    if (hasCredentials() || m_connectionStatus.kind() != HAConnectionStatus::Kind::DemoMode)
        return;
    {
        EditBatch batch(*this);
        const QList<HADeviceItem> samples = HADeviceItem::defaultMockupDevices();
        for (const HADeviceItem &sample : samples) {
            const auto rename = [&sample](HADeviceItem &device) { device.name = sample.name; };
            mutateDevice(sample.id, rename);
            m_confirmedDevices.editReported(sample.id, rename);
        }
    }
    QList<HASceneItem> scenes = this->scenes();
    const QList<HASceneItem> samples = HASceneItem::defaultMockupScenes();
    for (HASceneItem &scene : scenes) {
        for (const HASceneItem &sample : samples) {
            if (scene.id == sample.id)
                scene.name = sample.name;
        }
    }
    m_scenes->publish(std::move(scenes));
    Q_EMIT scenesChanged();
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
    m_confirmedDevices.beforeEdit(id);
    std::optional<HADeviceItem> edited = m_devices->mutate(id, mutation);
    m_confirmedDevices.afterEdit(id);
    if (!edited)
        return std::nullopt;
    if (m_devices->version() != before) {
        if (m_editBatchDepth > 0)
            m_editsUnpublished = true;
        else
            devicesPublished();
    }
    if (m_view->selectedDeviceForDetail() && m_view->selectedDeviceForDetailId() == id)
        m_view->setSelectedDeviceForDetail(edited);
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

void HomeAssistantStore::disposeLater(QList<HADeviceItem> devices, bool trimHeap)
{
    m_scheduler->runInBackground(this, [devices = std::move(devices)]() mutable -> Scheduler::Finish {
        devices = {};
        return {};
    });
    // glibc keeps the freed lists of a large snapshot in its arenas; they
    // go back so that a big home does not keep its peak, and so that
    // reconnects, one after another, do not leave it growing. Any snapshot
    // puts off a hand-back that waits.
    if (trimHeap || m_heapHandBack->isWaiting())
        m_heapHandBack->handBackLater();
}

void HomeAssistantStore::returnFreedHeapLater()
{
    m_heapHandBack->handBackLater();
}

void HomeAssistantStore::devicesPublished()
{
    Q_EMIT devicesChanged();
    Q_EMIT figuresChanged();
    m_rooms->refreshActivity();
}

// --- Connection settings and published state ---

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
    m_accessToken = token.trimmed();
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

void HomeAssistantStore::updateFilter()
{
    m_filtered->setFilter(DeviceFilter(m_view->searchQuery(), m_view->selectedRoomId()));
}

HATimestamp HomeAssistantStore::now() const
{
    return HATimestamp::fromDateTime(m_scheduler->wallClock());
}

// --- Opening room, browser ---

void HomeAssistantStore::applyOpeningRoomPreference()
{
    m_view->selectRoomById(m_settings->defaultOpeningRoomId());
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

// --- Settings ---

void HomeAssistantStore::languageApplied()
{
    renameSampleHome();
    m_devices->languageChanged();
    m_rooms->languageChanged();
    m_scenes->languageChanged();
    Q_EMIT m_view->selectedRoomChanged(); // its display name
    Q_EMIT connectionStatusChanged(); // its label
    if (m_storedConnectionFailure)
        Q_EMIT storedConnectionProblemChanged();
}

QString HomeAssistantStore::storedConnectionProblem() const
{
    if (!m_storedConnectionFailure)
        return {};
    return L10n::t(u"A conexão salva neste computador não foi usada. "_s,
                   u"The connection saved on this computer wasn't used. "_s) +
           m_storedConnectionFailure->errorDescription();
}

void HomeAssistantStore::sensorChosen()
{
    m_figures.reset();
    Q_EMIT figuresChanged();
}

// --- Derived queries ---

const StatusFigures &HomeAssistantStore::figures() const
{
    if (!m_figures || m_figuresVersion != m_devices->version()) {
        m_figures = StatusFigures::compute(devices(), m_settings->powerSensorId(), m_settings->temperatureSensorId(),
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
