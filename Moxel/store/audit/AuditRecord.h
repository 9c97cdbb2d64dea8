// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// What the author of a history entry says about it; the logger adds the id
// and the time.
struct AuditRecord {
    QString entityId{};
    QString entityName{};
    QString action{}; // domain "." service
    bool wasBiometric = false;
    std::optional<QString> outcome{}; // an AuditOutcome code
    std::optional<bool> authenticated{};

    friend bool operator==(const AuditRecord &, const AuditRecord &) = default;
};
