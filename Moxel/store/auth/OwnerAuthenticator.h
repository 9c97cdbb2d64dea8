// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

// What an owner-authentication prompt is about.
struct OwnerAuthRequest {
    QString reason; // shown in the prompt, e.g. "Authorize opening Front door"
    QString deviceName; // the device the action would open
    QString entityId;

    friend bool operator==(const OwnerAuthRequest &, const OwnerAuthRequest &) = default;
};

// Asks the person at the computer to prove they are the account's owner
// before a sensitive action. Implementations: polkit, an in-app password
// checked with PAM, and a chain that picks the first one the system offers.
class OwnerAuthenticator
{
public:
    enum class Result {
        Success, // the owner authenticated
        Cancelled, // the owner dismissed the prompt, or it timed out
        Failed, // wrong credentials, or the system refused
        CannotEvaluate, // no prompt can be offered here
    };
    using Answer = std::function<void(Result)>;

    virtual ~OwnerAuthenticator() = default;

    // Starts a prompt and returns at once. `answer` runs once, on the thread
    // that called (the main thread), on a later turn of its event loop, never
    // inside this call. It never runs after the authenticator is destroyed.
    virtual void authenticate(const OwnerAuthRequest &request, Answer answer) = 0;
};
