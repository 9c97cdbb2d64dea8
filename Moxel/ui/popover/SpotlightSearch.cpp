// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/SpotlightSearch.h"

#include "store/HomeAssistantStore.h"
#include "store/StoreObservers.h"
#include "ui/kit/L10nBinding.h"
#include "ui/popover/SearchState.h"
#include "ui/popover/SpotlightEngine.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// What tells two actions apart, as a hash key.
QString keyOf(const SpotlightAction &action)
{
    return QString::number(int(action.kind)) + u'|' + action.targetId + u'|' + QString::number(action.level, 'g', 17) +
           u'|' + action.targetName;
}

} // namespace

SpotlightSearch::SpotlightSearch(QObject *parent) : QAbstractListModel(parent)
{
    // Titles are read in the current language: the rows that stay say
    // themselves again.
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, [this] {
        refresh();
        if (!m_actions.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_actions.size()) - 1), {TitleRole});
    });
}

void SpotlightSearch::setStore(HomeAssistantStore *store)
{
    if (!StoreObservers::follow(m_store, store, this))
        return;
    if (m_store) {
        for (auto signal : {&HomeAssistantStore::devicesChanged, &HomeAssistantStore::roomsChanged,
                            &HomeAssistantStore::scenesChanged})
            connect(m_store, signal, this, &SpotlightSearch::refresh);
        connect(m_store->view(), &ViewState::searchQueryChanged, this, &SpotlightSearch::refresh);
        connect(m_store->settings(), &PersistedSettings::languageChanged, this, &SpotlightSearch::refresh);
    }
    Q_EMIT storeChanged();
    refresh();
}

QList<SpotlightAction> SpotlightSearch::compute() const
{
    if (!m_store)
        return {};
    return SpotlightEngine::actions(m_store->view()->searchQuery(), m_store->devices(), m_store->rooms(),
                                    m_store->scenes());
}

void SpotlightSearch::refresh()
{
    update(compute());
}

void SpotlightSearch::update(const QList<SpotlightAction> &next)
{
    if (next == m_actions)
        return;
    const int before = count();
    // The last place of each action in the new list: a row whose action
    // comes later stays; one whose action does not is removed.
    QHash<QString, qsizetype> lastPlace;
    lastPlace.reserve(next.size());
    for (qsizetype j = 0; j < next.size(); ++j)
        lastPlace.insert(keyOf(next.at(j)), j);
    const auto comesLater = [&lastPlace](const SpotlightAction &action, qsizetype from) {
        const auto it = lastPlace.constFind(keyOf(action));
        return it != lastPlace.cend() && it.value() >= from;
    };

    qsizetype row = 0;
    qsizetype j = 0;
    while (j < next.size()) {
        if (row < m_actions.size() && m_actions.at(row) == next.at(j)) {
            ++row;
            ++j;
            continue;
        }
        // A run of rows that leave the list.
        qsizetype end = row;
        while (end < m_actions.size() && !comesLater(m_actions.at(end), j))
            ++end;
        if (end > row) {
            beginRemoveRows({}, int(row), int(end - 1));
            m_actions.remove(row, end - row);
            endRemoveRows();
            continue;
        }
        // A run of new actions before the next row that stays.
        qsizetype last = j;
        while (last < next.size() && !(row < m_actions.size() && m_actions.at(row) == next.at(last)))
            ++last;
        beginInsertRows({}, int(row), int(row + (last - j) - 1));
        for (qsizetype k = j; k < last; ++k)
            m_actions.insert(row + (k - j), next.at(k));
        endInsertRows();
        row += last - j;
        j = last;
    }
    if (row < m_actions.size()) {
        beginRemoveRows({}, int(row), int(m_actions.size() - 1));
        m_actions.remove(row, m_actions.size() - row);
        endRemoveRows();
    }
    if (count() != before)
        Q_EMIT countChanged();
}

int SpotlightSearch::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SpotlightSearch::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SpotlightAction &action = m_actions.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return action.title();
    case SymbolNameRole:
        return action.symbolName();
    default:
        return {};
    }
}

QHash<int, QByteArray> SpotlightSearch::roleNames() const
{
    return {{TitleRole, "title"}, {SymbolNameRole, "symbolName"}};
}

bool SpotlightSearch::run(int index)
{
    if (!m_store || index < 0 || index >= m_actions.size())
        return false;
    execute(m_actions.at(index));
    return true;
}

bool SpotlightSearch::runSoleAction()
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
    store->view()->setSearchQuery(closed.query);
    store->view()->setSearchVisible(closed.visible);
}
