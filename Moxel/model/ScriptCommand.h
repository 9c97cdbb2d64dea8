// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// A script offered as a device, as configured in the user's config.json.
struct ScriptCommand {
    QString entityId;
    QString name;
    QString icon; // symbol name
    std::optional<QString> roomId;

    friend bool operator==(const ScriptCommand &, const ScriptCommand &) = default;
};
