// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/SpotlightAction.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class HomeAssistantStore;

// The spotlight under the popover's search field: the actions the store's
// search text describes (SpotlightEngine), kept current while the text, the
// rooms, devices, scenes or the language change, and their executor. Running
// an action calls the store, then clears and hides the search.
class SpotlightSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/HomeAssistantStore.h")

    Q_PROPERTY(HomeAssistantStore *store READ store WRITE setStore NOTIFY storeChanged)
    // SpotlightAction values, in the engine's order.
    Q_PROPERTY(QVariantList actions READ actionValues NOTIFY actionsChanged)
    Q_PROPERTY(int count READ count NOTIFY actionsChanged)

public:
    explicit SpotlightSearch(QObject *parent = nullptr);

    [[nodiscard]] HomeAssistantStore *store() const { return m_store; }
    void setStore(HomeAssistantStore *store);

    [[nodiscard]] const QList<SpotlightAction> &actions() const { return m_actions; }
    [[nodiscard]] int count() const { return int(m_actions.size()); }

    // Runs the listed action at `index` (a row the user clicked); false, and
    // nothing done, for an index that is not listed.
    Q_INVOKABLE bool run(int index);
    // Return in the search field: runs the action when exactly one is
    // listed for the text as it is now; otherwise nothing happens and the
    // text stays.
    Q_INVOKABLE bool submit();

Q_SIGNALS:
    void storeChanged();
    void actionsChanged();

private:
    void refresh();
    [[nodiscard]] QList<SpotlightAction> compute() const;
    void execute(const SpotlightAction &action);
    [[nodiscard]] QVariantList actionValues() const;

    QPointer<HomeAssistantStore> m_store;
    QList<SpotlightAction> m_actions;
};
