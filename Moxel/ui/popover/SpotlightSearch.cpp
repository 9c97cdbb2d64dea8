// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/SpotlightSearch.h"

#include "store/HomeAssistantStore.h"
#include "ui/kit/L10nBinding.h"
#include "ui/popover/SearchState.h"
#include "ui/popover/SpotlightEngine.h"

SpotlightSearch::SpotlightSearch(QObject *parent) : QObject(parent)
{
    // Titles are read in the current language: equal actions still announce
    // themselves again.
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, [this] {
        m_actions = compute();
        Q_EMIT actionsChanged();
    });
}

void SpotlightSearch::setStore(HomeAssistantStore *store)
{
    if (store == m_store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        for (auto signal : {&HomeAssistantStore::searchQueryChanged, &HomeAssistantStore::devicesChanged,
                            &HomeAssistantStore::roomsChanged, &HomeAssistantStore::scenesChanged,
                            &HomeAssistantStore::languageChanged})
            connect(m_store, signal, this, &SpotlightSearch::refresh);
    }
    Q_EMIT storeChanged();
    refresh();
}

QList<SpotlightAction> SpotlightSearch::compute() const
{
    if (!m_store)
        return {};
    return SpotlightEngine::actions(m_store->searchQuery(), m_store->devices(), m_store->rooms(), m_store->scenes());
}

void SpotlightSearch::refresh()
{
    QList<SpotlightAction> actions = compute();
    if (actions == m_actions)
        return;
    m_actions = std::move(actions);
    Q_EMIT actionsChanged();
}

bool SpotlightSearch::run(int index)
{
    if (!m_store || index < 0 || index >= m_actions.size())
        return false;
    execute(m_actions.at(index));
    return true;
}

bool SpotlightSearch::submit()
{
    if (!m_store)
        return false;
    const std::optional<SpotlightAction> action = SpotlightEngine::soleAction(compute());
    if (!action)
        return false;
    execute(*action);
    return true;
}

void SpotlightSearch::execute(const SpotlightAction &action)
{
    // The action holds copies as they were when listed; the store's calls
    // read the current state by id and ignore what no longer applies.
    HomeAssistantStore *store = m_store;
    switch (action.kind) {
    case SpotlightAction::Kind::RunScene:
        store->activateScene(action.targetId);
        break;
    case SpotlightAction::Kind::SetBrightness:
    case SpotlightAction::Kind::RoomBrightness: {
        const QStringList targets = SpotlightEngine::brightnessTargetIds(action, store->devices());
        for (const QString &id : targets)
            store->setBrightness(id, action.level);
        break;
    }
    case SpotlightAction::Kind::TurnOffAll:
        store->requestTurnOffAllLights();
        break;
    }
    // Whatever ran (or was only asked for, behind a confirmation), the search
    // closes empty.
    const SearchState closed = SearchState::closed();
    store->setSearchQuery(closed.query);
    store->setSearchVisible(closed.visible);
}

QVariantList SpotlightSearch::actionValues() const
{
    QVariantList values;
    values.reserve(m_actions.size());
    for (const SpotlightAction &action : m_actions)
        values.append(QVariant::fromValue(action));
    return values;
}
