// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FailingPreferenceStore.h"
#include "FakeCredentialStorage.h"
#include "FakeHomeAssistantAPI.h"
#include "FakeScheduler.h"
#include "RecordingUrlOpener.h"
#include "StoreModelTesters.h"
#include "TestWait.h"
#include "store/HomeAssistantStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

class AuditLogger;
class OwnerAuthenticator;

// A store on fakes for the store's own logic: virtual time, settings in
// memory (whose writes can fail), credentials in memory answered on the next
// turn, a client whose answers the test gives, a URL opener that records,
// and, when the test gives them, a command history and an owner
// authenticator. Every list model of the store is under
// QAbstractItemModelTester from its construction on.
struct StoreFixture {
    StoreFixture();
    ~StoreFixture();

    FakeScheduler scheduler;
    FailingPreferenceStore defaults; // can make every write fail
    FakeCredentialStorage credentials{&scheduler};
    RecordingUrlOpener opener;
    FakeHomeAssistantAPI *client; // owned by the store once it is built
    // Handed to the store when set before start(); both must outlive it.
    AuditLogger *audit = nullptr;
    OwnerAuthenticator *authenticator = nullptr;
    // Benchmarks time the store, not the testers: they switch them off.
    bool testModels = true;
    std::unique_ptr<HomeAssistantStore> store;
    std::unique_ptr<StoreModelTesters> modelTesters; // goes before the store

    // Builds the store; unless told otherwise, lets the credential load answer.
    HomeAssistantStore &start(bool autoConnect = true, bool answerLoad = true);
    // With a token stored: builds the store, answers its first sync with
    // these states and areas, and lets the result be applied.
    HomeAssistantStore &startSynced(const QJsonArray &states, const QJsonArray &areas = {});
    // Answers the waiting sync and applies it (the mapping's background turn).
    void completeSync(const QJsonArray &states, const QJsonArray &areas = {},
                      const QString &unit = QStringLiteral("°C"));
    void runDue() { scheduler.runDue(); }

    // A state object as the server sends it.
    [[nodiscard]] static QJsonObject state(const QString &entityId, const QString &state,
                                           const QJsonObject &attributes = {}, const QString &lastUpdated = {});
    // An area as the areas template renders it.
    [[nodiscard]] static QJsonObject area(const QString &id, const QString &name, const QStringList &entities);
};
