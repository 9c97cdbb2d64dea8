// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/storage/InMemoryPreferenceStore.h"
#include "store/EventLoopScheduler.h"
#include "store/settings/InMemoryCredentialStorage.h"

#include <QJsonObject>

#include <memory>
#include <optional>

// What a screenshot preview store keeps in place of the user's storage:
// settings in memory that start from the preview's fixed values, address and
// token in memory, and an event-loop clock when it was given none. The store
// owns it; nothing of it reaches a file, the keyring or the history, and
// its language stays with it.
struct ScreenshotPreviewParts {
    explicit ScreenshotPreviewParts(bool ownClock);

    // The preview's settings as the preference store holds them: dark,
    // Portuguese, favourites first, active lights in the tray, no automatic
    // update check, no owner check before sensitive actions, no question
    // before turning every light off, no sensors chosen.
    [[nodiscard]] static QJsonObject fixedSettings();

    InMemoryPreferenceStore defaults;
    InMemoryCredentialStorage credentials;
    std::unique_ptr<EventLoopScheduler> scheduler; // absent when the store was given a clock
    // The text language of the process when the preview was built. The
    // preview's own language is the text language only while it lives.
    const std::optional<QString> textLanguageBefore;
};
