// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/SpotlightAction.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class HomeAssistantStore;

// The spotlight under the popover's search field: the actions the store's
// search text describes (SpotlightEngine), one row each, kept current while
// the text, the rooms, devices, scenes or the language change, and their
// executor. Running an action calls the store, then clears and hides the
// search.
//
// A keystroke changes the list only where it differs: rows that stay are
// left alone and the others come and go one run at a time, so a long list
// narrowed by the next letter costs what leaves it.
class SpotlightSearch : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/HomeAssistantStore.h")

    Q_PROPERTY(HomeAssistantStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // in the current language
        SymbolNameRole,
    };
    Q_ENUM(Role)

    explicit SpotlightSearch(QObject *parent = nullptr);

    [[nodiscard]] HomeAssistantStore *store() const { return m_store; }
    void setStore(HomeAssistantStore *store);

    [[nodiscard]] const QList<SpotlightAction> &actions() const { return m_actions; }
    [[nodiscard]] int count() const { return int(m_actions.size()); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Runs the listed action at `index` (a row the user clicked); false, and
    // nothing done, for an index that is not listed.
    Q_INVOKABLE bool run(int index);
    // Return in the search field: runs the action when exactly one is
    // listed for the text as it is now; otherwise nothing happens and the
    // text stays. Not named submit(): that is the item model's "commit the
    // cached edits", which views and proxies call on their own, and it must
    // never run a user's action.
    Q_INVOKABLE bool runSoleAction();

Q_SIGNALS:
    void storeChanged();
    void countChanged();

private:
    void refresh();
    // Turns the rows into `next`, keeping the rows both lists share.
    void update(const QList<SpotlightAction> &next);
    [[nodiscard]] QList<SpotlightAction> compute() const;
    void execute(const SpotlightAction &action);

    QPointer<HomeAssistantStore> m_store;
    QList<SpotlightAction> m_actions;
};
