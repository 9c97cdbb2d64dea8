// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/auth/OwnerAuthenticator.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

struct HADeviceItem;

// The gate in front of every toggle that gives physical access to the home
// (unlocking a lock, opening a garage, gate or door). It never lets such a
// toggle through on a single tap: it asks the owner to authenticate, or, when
// the user turned that off, to confirm in a dialog, and only then switches
// the device on. The store owns one and hands it the toggles:
//
//     if (m_sensitiveActions.intercept(device))
//         return;
//     setPower(device.id, !device.isOn, false);
//
// Everything runs on the main thread.
class SensitiveActionGate : public QObject
{
    Q_OBJECT

public:
    // A confirm-or-cancel question for the popover's dialog.
    struct Confirmation {
        QString title;
        QString message;
        QString confirmTitle;
        std::function<void()> action; // run when the user confirms
    };

    // What the gate needs of the store.
    struct Hooks {
        std::function<qint64()> sessionEpoch;
        // The "moxel.requireBiometrics" setting: authenticate (true) or confirm.
        std::function<bool()> requireOwnerAuthentication;
        // setPower(entityId, on: true, authenticated)
        std::function<void(const QString &entityId, bool authenticated)> switchOn;
        std::function<void(const QString &text, bool isError)> showToast;
        // Publishes the question, replacing any question pending.
        std::function<void(Confirmation confirmation)> requestConfirmation;
    };

    // `authenticator` may be null (no way to authenticate: every prompt ends
    // as if the system could not evaluate). It must outlive the gate.
    SensitiveActionGate(OwnerAuthenticator *authenticator, Hooks hooks, QObject *parent = nullptr);

    // A locked lock, or a closed cover of device class exactly "garage",
    // "gate" or "door".
    [[nodiscard]] static bool isSensitive(const HADeviceItem &device);

    // Takes over a toggle of `device` (looked up afresh and toggleable) when
    // it is sensitive and returns true; returns false, doing nothing, when
    // the caller should switch it as usual.
    [[nodiscard]] bool intercept(const HADeviceItem &device);

    // Forgets every prompt in progress (new connection settings). Answers to
    // those prompts still arrive and are dropped by the epoch check.
    void resetSession();

    // Entities whose owner prompt is open.
    [[nodiscard]] bool isAuthenticationInProgress(const QString &entityId) const;
    [[nodiscard]] QStringList authenticationInProgress() const;

private:
    void authenticate(const HADeviceItem &device, qint64 epoch);
    void confirm(const HADeviceItem &device, qint64 epoch);
    void promptAnswered(const QString &entityId, quint64 prompt, qint64 epoch, OwnerAuthenticator::Result result);

    OwnerAuthenticator *m_authenticator;
    Hooks m_hooks;
    // Entity id -> number of its open prompt. The number tells a late answer
    // of a prompt from before a reset apart from the prompt open now.
    QHash<QString, quint64> m_inProgress;
    quint64 m_lastPrompt = 0;
};
