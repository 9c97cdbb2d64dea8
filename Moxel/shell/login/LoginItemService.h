// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// The desktop's registration of Moxel as a program started at login. The
// registration is the only truth; nothing else remembers the choice.
class LoginItemService
{
public:
    enum class Status { NotRegistered, Enabled };

    virtual ~LoginItemService() = default;

    [[nodiscard]] virtual Status status() const = 0;
    // Each returns the reason in the current language when it fails.
    [[nodiscard]] virtual std::optional<QString> registerItem() = 0;
    [[nodiscard]] virtual std::optional<QString> unregisterItem() = 0;
};
