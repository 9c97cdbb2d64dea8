// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreFixture.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

StoreFixture::StoreFixture() : client(new FakeHomeAssistantAPI) { }

StoreFixture::~StoreFixture()
{
    if (!store)
        delete client;
}

HomeAssistantStore &StoreFixture::start(bool autoConnect, bool answerLoad)
{
    HomeAssistantStore::Services services;
    services.client = client;
    services.defaults = &defaults;
    services.credentials = &credentials;
    services.scheduler = &scheduler;
    services.urlOpener = &opener;
    services.audit = audit;
    services.authenticator = authenticator;
    store = std::make_unique<HomeAssistantStore>(services, autoConnect);
    if (testModels)
        modelTesters = std::make_unique<StoreModelTesters>(*store);
    if (answerLoad)
        scheduler.runDue();
    return *store;
}

HomeAssistantStore &StoreFixture::startSynced(const QJsonArray &states, const QJsonArray &areas)
{
    if (credentials.stored.token.isEmpty())
        credentials.stored.token = u"token"_s;
    start();
    completeSync(states, areas);
    return *store;
}

void StoreFixture::completeSync(const QJsonArray &states, const QJsonArray &areas, const QString &unit)
{
    scheduler.runDue();
    client->answerSync(states, areas, unit);
    scheduler.runDue();
}

QJsonObject StoreFixture::state(const QString &entityId, const QString &state, const QJsonObject &attributes,
                                const QString &lastUpdated)
{
    QJsonObject object{{u"entity_id"_s, entityId}, {u"state"_s, state}, {u"attributes"_s, attributes}};
    if (!lastUpdated.isEmpty())
        object.insert(u"last_updated"_s, lastUpdated);
    return object;
}

QJsonObject StoreFixture::area(const QString &id, const QString &name, const QStringList &entities)
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"entities"_s, QJsonArray::fromStringList(entities)}};
}
