// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/auth/Password.h"

#include <QString>

#include <functional>
#include <optional>

// What the in-app password prompt shows.
struct PasswordPromptRequest {
    QString reason; // why the password is asked for, e.g. "Authorize opening Front door"
    QString userName; // the account whose password is checked
    QString cancelTitle; // text of the button that gives up

    friend bool operator==(const PasswordPromptRequest &, const PasswordPromptRequest &) = default;
};

// The in-app password prompt, shown where the system offers no
// authentication dialog of its own. The user interface implements it.
class PasswordPrompt
{
public:
    using Answer = std::function<void(std::optional<Password>)>;

    virtual ~PasswordPrompt() = default;

    // Shows the prompt and returns. `answer` runs once on the main thread
    // with the password typed, or with nothing when the user cancelled. The
    // prompt keeps no copy of the password and clears its field.
    virtual void askPassword(const PasswordPromptRequest &request, Answer answer) = 0;
};
