// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/PopoverController.h"

#include "store/HomeAssistantStore.h"
#include "store/StoreObservers.h"
#include "ui/kit/L10nBinding.h"
#include "ui/popover/PopoverKeys.h"
#include "ui/popover/SearchState.h"
#include "ui/popover/UpdateBannerState.h"
#include "ui/popover/WebLink.h"

#include <QUuid>

// Passes the popover's user actions on to the store and its view state, and works out which
// dashboard sections are visible. Signals from the store, its view and the update banner all lead
// to updateSections, which computes the sections afresh and reports only a real difference. Keys
// are judged by PopoverKeys and search changes by SearchState; the methods here carry out the
// result. Without a store the forwarded actions do nothing, while Escape still asks for the
// popover to close.
PopoverController::PopoverController(QObject *parent) : QObject(parent) { }

void PopoverController::setStore(HomeAssistantStore *store)
{
    // A false result ends the call with no signal. The rest reads the new store from m_store,
    // which this method does not assign itself.
    if (!StoreObservers::follow(m_store, store, this))
        return;
    if (m_store) {
        for (auto signal : {&HomeAssistantStore::hasCredentialsChanged, &HomeAssistantStore::connectionStatusChanged,
                            &HomeAssistantStore::scenesChanged})
            connect(m_store, signal, this, &PopoverController::updateSections);
        connect(m_store->view(), &ViewState::isSearchVisibleChanged, this, &PopoverController::updateSections);
        // The store sets the text language itself; the views' texts follow
        // through the language binding.
        connect(m_store->settings(), &PersistedSettings::languageChanged, this,
                [] { L10nBinding::instance()->refresh(); });
    }
    Q_EMIT storeChanged();
    // Runs for a null store too, so sections that depended on the former store are worked out
    // again.
    updateSections();
}

void PopoverController::setUpdateState(UpdateBannerState *state)
{
    if (state == m_updateState)
        return;
    // Drops the old state's connection, so its later banner changes no longer trigger
    // updateSections here.
    if (m_updateState)
        disconnect(m_updateState, nullptr, this, nullptr);
    m_updateState = state;
    if (m_updateState)
        connect(m_updateState, &UpdateBannerState::bannerChanged, this, &PopoverController::updateSections);
    Q_EMIT updateStateChanged();
    updateSections();
}

void PopoverController::setShowAllScenes(bool showAll)
{
    if (showAll == m_showAllScenes)
        return;
    m_showAllScenes = showAll;
    Q_EMIT showAllScenesChanged();
}

void PopoverController::updateSections()
{
    // Without a store the input keeps its default values, and the sections follow from those.
    DashboardInput input;
    if (m_store) {
        input.accessToken = m_store->accessToken();
        input.connectionHealthy = m_store->connectionStatus().isHealthy();
        input.searchVisible = m_store->view()->isSearchVisible();
        input.sceneCount = int(m_store->scenes().size());
    }
    // Outside the store block on purpose of the rule that the banner depends on the update state
    // alone, so it counts even with no store set.
    input.updateBannerShown = m_updateState && m_updateState->banner().isShown();
    const DashboardSections sections = DashboardSections::forState(input);
    // Several signals can arrive for one change of state; equal sections end here, so bindings are
    // not evaluated again for nothing.
    if (sections == m_sections)
        return;
    m_sections = sections;
    Q_EMIT sectionsChanged();
}

// --- Keyboard ---

namespace {

PopoverKeys::KeyContext keyContext(const HomeAssistantStore &store)
{
    return {
        .confirmationPending = store.view()->pendingConfirmation().has_value(),
        .searchVisible = store.view()->isSearchVisible(),
        .detailOpen = store.view()->selectedDeviceForDetail().has_value(),
    };
}

} // namespace

// Each press takes a single step back, chosen by PopoverKeys from the pending confirmation, the
// search and the open detail. The returned step tells the caller what was done, and closeRequested
// is sent only when the step is to close the popover.
PopoverController::EscapeStep PopoverController::handleEscape()
{
    if (!m_store) {
        Q_EMIT closeRequested();
        return EscapeStep::ClosePopover;
    }
    switch (PopoverKeys::escapeStep(keyContext(*m_store))) {
    case PopoverKeys::EscapeStep::ClearConfirmation:
        // Dismissed, never confirmed: its action does not run.
        m_store->view()->setPendingConfirmation(std::nullopt);
        return EscapeStep::ClearConfirmation;
    case PopoverKeys::EscapeStep::CloseSearch: {
        // Visibility and query both come from SearchState::closed(), so closing by key follows the
        // same definition of a closed search.
        const SearchState closed = SearchState::closed();
        m_store->view()->setSearchVisible(closed.visible);
        m_store->view()->setSearchQuery(closed.query);
        return EscapeStep::CloseSearch;
    }
    case PopoverKeys::EscapeStep::CloseDetail:
        m_store->view()->setSelectedDeviceForDetail(std::nullopt);
        return EscapeStep::CloseDetail;
    case PopoverKeys::EscapeStep::ClosePopover:
        // Leaves the switch for the shared ending below, which also serves the case without a
        // store.
        break;
    }
    Q_EMIT closeRequested();
    return EscapeStep::ClosePopover;
}

// Returns true only when a room was selected. With no store, or a key the rule maps to no room,
// the result is false and the selection stays as it was.
bool PopoverController::handleDigitKey(const QString &text)
{
    if (!m_store)
        return false;
    const QList<HARoom> &rooms = m_store->rooms();
    // The room count goes along because at() below requires an index within the list.
    const std::optional<int> index = PopoverKeys::roomIndexForDigitKey(keyContext(*m_store), text, int(rooms.size()));
    if (!index)
        return false;
    m_store->view()->setSelectedRoom(rooms.at(*index));
    return true;
}

// --- Header, banners and footer ---

void PopoverController::refresh()
{
    if (m_store)
        m_store->connectToHomeAssistant(false);
}

void PopoverController::openSettings()
{
    if (m_store)
        m_store->view()->setShowingSettings(true);
}

void PopoverController::toggleSearch()
{
    if (!m_store)
        return;
    // The next state is computed from the current pair before either setter runs, so the first
    // write cannot influence the second.
    const SearchState next =
        SearchState{m_store->view()->isSearchVisible(), m_store->view()->searchQuery()}.afterSearchButton();
    // The query is written first, so whoever reacts to the visibility change already finds the
    // query that belongs to it.
    m_store->view()->setSearchQuery(next.query);
    m_store->view()->setSearchVisible(next.visible);
}

void PopoverController::clearSearchText()
{
    if (!m_store)
        return;
    const SearchState next =
        SearchState{m_store->view()->isSearchVisible(), m_store->view()->searchQuery()}.afterClearButton();
    m_store->view()->setSearchQuery(next.query);
    m_store->view()->setSearchVisible(next.visible);
}

void PopoverController::openHomeAssistant()
{
    if (m_store)
        m_store->openHomeAssistantInBrowser();
}

// --- Confirmation dialog ---

bool PopoverController::answerConfirmation(const QVariant &requestId, bool confirmed)
{
    if (!m_store)
        return false;
    // A variant that does not convert gives a null id, which is refused below and so cannot match
    // a request.
    const QUuid id = requestId.value<QUuid>();
    const std::optional<ConfirmationRequest> &pending = m_store->view()->pendingConfirmation();
    // The id ties the answer to the request the dialog was showing. If another request has
    // replaced it, the ids differ, the new one stays pending and the caller gets false.
    if (id.isNull() || !pending || pending->id != id)
        return false;
    m_store->view()->answerConfirmation(confirmed);
    return true;
}

// --- Rooms ---

void PopoverController::selectRoom(const QString &roomId)
{
    if (m_store)
        m_store->view()->selectRoomById(roomId);
}

void PopoverController::setSelectedRoomPower(bool on)
{
    // The room is read when the action runs, so the power command goes to the room selected at
    // that moment.
    if (m_store)
        m_store->setRoomPower(m_store->view()->selectedRoom(), on);
}

// --- Device cards ---

void PopoverController::toggleDevice(const QString &deviceId)
{
    if (!m_store)
        return;
    // The card passes only an id, so the device is looked up now and the request uses the store's
    // present value. An id the store does not find does nothing.
    if (const std::optional<HADeviceItem> device = m_store->device(deviceId))
        m_store->requestToggle(*device);
}

void PopoverController::setBrightness(const QString &deviceId, double percentage)
{
    if (m_store)
        m_store->setBrightness(deviceId, percentage);
}

void PopoverController::retryCommand(const QString &deviceId)
{
    if (m_store)
        m_store->retryCommand(deviceId);
}

void PopoverController::toggleFavorite(const QString &deviceId)
{
    if (m_store)
        m_store->toggleFavorite(deviceId);
}

void PopoverController::openDetail(const QString &deviceId)
{
    if (m_store)
        m_store->view()->showDetailForDevice(deviceId);
}

void PopoverController::closeDetail()
{
    if (m_store)
        m_store->view()->setSelectedDeviceForDetail(std::nullopt);
}

bool PopoverController::openWebPage(const QUrl &url)
{
    // The fully encoded form keeps percent-encoded characters as they are when the address becomes
    // text. What is opened is the address WebLink returns, not the one passed in; false means it
    // was refused or no store is set.
    const std::optional<QUrl> page = WebLink::openable(url.toString(QUrl::FullyEncoded));
    if (!page || !m_store)
        return false;
    m_store->openWebPage(*page);
    return true;
}

// --- Scenes ---

void PopoverController::activateScene(const QString &sceneId)
{
    if (m_store)
        m_store->activateScene(sceneId);
}

void PopoverController::turnOffAllLights()
{
    if (m_store)
        m_store->requestTurnOffAllLights();
}

void PopoverController::toggleShowAllScenes()
{
    // Goes through the setter, which sends showAllScenesChanged; writing the field directly would
    // leave bindings on the old value.
    setShowAllScenes(!m_showAllScenes);
}
