// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/HomeAssistantShellStore.h"

#include "connection/client/HomeAssistantClient.h"
#include "connection/storage/KeychainHelper.h"
#include "shell/ShellLogging.h"
#include "shell/windows/PasswordPromptDialog.h"
#include "store/EventLoopScheduler.h"
#include "store/HomeAssistantStore.h"
#include "store/audit/AuditLogger.h"
#include "store/auth/FallbackOwnerAuthenticator.h"
#include "store/settings/KeyringCredentialStorage.h"
#include "ui/popover/DesktopUrlOpener.h"

namespace {

ShellConnectionStatus toShell(const HAConnectionStatus &status)
{
    using Kind = HAConnectionStatus::Kind;
    switch (status.kind()) {
    case Kind::Connected:
        return ShellConnectionStatus::connected(status.host());
    case Kind::Reconnecting:
        return ShellConnectionStatus::reconnecting(status.host());
    case Kind::DemoMode:
        return ShellConnectionStatus::demoMode(status.host());
    case Kind::Connecting:
        return ShellConnectionStatus::connecting();
    case Kind::Unauthorized:
        return ShellConnectionStatus::unauthorized();
    case Kind::Forbidden:
        return ShellConnectionStatus::forbidden();
    }
    return ShellConnectionStatus::connecting();
}

} // namespace

// What the store borrows; it must outlive the store.
struct HomeAssistantShellStore::Parts {
    KeyringCredentialStorage credentials;
    EventLoopScheduler scheduler;
    // Asked by PAM where polkit offers no dialog; builds its window on the
    // first request. Declared before the authenticator, which borrows it.
    PasswordPromptDialog passwordPrompt;
    // polkit, else PAM with the in-app password prompt.
    std::unique_ptr<FallbackOwnerAuthenticator> authenticator =
        FallbackOwnerAuthenticator::forThisSystem(&passwordPrompt);
};

HomeAssistantShellStore::HomeAssistantShellStore(QObject *parent)
    : ShellStore(parent), m_parts(std::make_unique<Parts>())
{
    HomeAssistantStore::Services services;
    services.client = new HomeAssistantClient(); // the store takes it as its child
    // settings.json has one owner: the store's settings and the address the
    // credential storage saves go through the same preference store, so a
    // save of either never writes the file from a copy that lacks the other.
    services.defaults = &KeychainHelper::preferenceStore();
    services.credentials = &m_parts->credentials;
    services.scheduler = &m_parts->scheduler;
    services.urlOpener = &DesktopUrlOpener::shared();
    services.audit = &AuditLogger::shared();
    services.authenticator = m_parts->authenticator.get();
    m_ownedStore = std::make_unique<HomeAssistantStore>(services, true);
    m_store = m_ownedStore.get();
    m_audit = services.audit;
    followStore();
}

HomeAssistantShellStore::HomeAssistantShellStore(HomeAssistantStore &store, AuditLogger *audit, QObject *parent)
    : ShellStore(parent), m_store(&store), m_audit(audit)
{
    followStore();
}

void HomeAssistantShellStore::followStore()
{
    HomeAssistantStore *store = m_store;
    connect(store, &HomeAssistantStore::devicesChanged, this, &ShellStore::devicesChanged);
    connect(store, &HomeAssistantStore::figuresChanged, this, &ShellStore::devicesChanged);
    connect(store, &HomeAssistantStore::connectionStatusChanged, this, &ShellStore::connectionStatusChanged);
    connect(store->view(), &ViewState::isShowingSettingsChanged, this, &ShellStore::showingSettingsChanged);
    PersistedSettings *settings = store->settings();
    connect(settings, &PersistedSettings::menuBarDisplayModeChanged, this, &ShellStore::menuBarDisplayModeChanged);
    connect(settings, &PersistedSettings::themeModeChanged, this, &ShellStore::themeModeChanged);
    connect(settings, &PersistedSettings::languageChanged, this, &ShellStore::languageChanged);
    connect(settings, &PersistedSettings::hotKeyEnabledChanged, this, &ShellStore::hotKeyEnabledChanged);
}

HomeAssistantShellStore::~HomeAssistantShellStore()
{
    // The store goes first: it borrows the parts.
    m_ownedStore.reset();
}

ShellConnectionStatus HomeAssistantShellStore::connectionStatus() const
{
    return toShell(m_store->connectionStatus());
}

MenuBarDisplayMode HomeAssistantShellStore::menuBarDisplayMode() const
{
    return m_store->settings()->menuBarDisplayMode();
}

AppThemeMode HomeAssistantShellStore::themeMode() const
{
    return m_store->settings()->themeMode();
}

TrayFigures HomeAssistantShellStore::trayFigures() const
{
    const StatusFigures &figures = m_store->figures();
    return {figures.activeLightsCount, figures.powerReadingWatts, figures.primaryTemperatureCelsius};
}

bool HomeAssistantShellStore::isShowingSettings() const
{
    return m_store->view()->isShowingSettings();
}

void HomeAssistantShellStore::setShowingSettings(bool showing)
{
    if (m_store->view()->isShowingSettings() != showing)
        m_store->view()->setShowingSettings(showing);
}

bool HomeAssistantShellStore::hotKeyEnabled() const
{
    return m_store->settings()->hotKeyEnabled();
}

bool HomeAssistantShellStore::confirmTurnOffAll() const
{
    return m_store->settings()->confirmTurnOffAll();
}

bool HomeAssistantShellStore::autoCheckUpdates() const
{
    return m_store->settings()->autoCheckUpdates();
}

void HomeAssistantShellStore::setPopoverPresented(bool presented)
{
    m_store->view()->setPopoverPresented(presented);
}

void HomeAssistantShellStore::returnFreedHeapLater()
{
    m_store->returnFreedHeapLater();
}

void HomeAssistantShellStore::applyOpeningRoomPreference()
{
    m_store->applyOpeningRoomPreference();
}

void HomeAssistantShellStore::requestTurnOffAllLights()
{
    m_store->requestTurnOffAllLights();
}

void HomeAssistantShellStore::connectToHomeAssistant(bool silent)
{
    m_store->connectToHomeAssistant(silent);
}

void HomeAssistantShellStore::openHomeAssistantInBrowser()
{
    m_store->openHomeAssistantInBrowser();
}

void HomeAssistantShellStore::showToast(const QString &text, bool isError)
{
    m_store->view()->showToast(text, isError);
}

void HomeAssistantShellStore::resyncAfterWake()
{
    m_store->resyncAfterWake();
}

void HomeAssistantShellStore::networkDidBecomeAvailable()
{
    m_store->networkDidBecomeAvailable();
}

void HomeAssistantShellStore::checkForUpdates(bool userInitiated)
{
    m_store->inAppUpdate()->checkForUpdates(userInitiated);
}

QObject *HomeAssistantShellStore::qmlStore()
{
    return m_store;
}
