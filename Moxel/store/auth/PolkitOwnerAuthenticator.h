// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/auth/OwnerAuthenticator.h"

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>

class QDBusMessage;

// Owner authentication through polkit: CheckAuthorization of Moxel's own
// action (installed from app.moxel.policy, auth_self every time) for this
// process, with user interaction allowed, so the desktop's authentication
// agent shows its dialog. Answers CannotEvaluate when polkit is absent, does
// not know the action, or has no agent to ask with, so a chain can fall back
// to the in-app prompt.
class PolkitOwnerAuthenticator : public QObject, public OwnerAuthenticator
{
    Q_OBJECT

public:
    struct Options {
        QString actionId = QStringLiteral("app.moxel.open-physical-access");
        // How long the owner has to answer the agent's dialog; the D-Bus
        // default of 25 s would end many a real answer.
        std::chrono::milliseconds answerTimeout = std::chrono::minutes(5);
    };

    // `bus` is the system bus in the product; tests pass a private one.
    explicit PolkitOwnerAuthenticator(QDBusConnection bus, QObject *parent = nullptr);
    PolkitOwnerAuthenticator(QDBusConnection bus, Options options, QObject *parent = nullptr);
    // Withdraws the checks still waiting, so their dialogs close.
    ~PolkitOwnerAuthenticator() override;

    void authenticate(const OwnerAuthRequest &request, Answer answer) override;

    [[nodiscard]] const Options &options() const { return m_options; }

private:
    void actionsListed(const QDBusMessage &reply, const OwnerAuthRequest &request, Answer answer);
    void checkAuthorization(const OwnerAuthRequest &request, bool withDetails, Answer answer);
    [[nodiscard]] Result resultOfCheck(const QDBusMessage &reply, const QString &cancellationId);
    void withdraw(const QString &cancellationId);
    void answerLater(Answer answer, Result result);

    QDBusConnection m_bus;
    Options m_options;
    quint64 m_startTime; // this process's start time as /proc/self/stat gives it
    quint64 m_lastCheck = 0;
    QSet<QString> m_openChecks; // cancellation ids of checks that have not answered
};
