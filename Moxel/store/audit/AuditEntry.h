// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One record of the command history: which service call was made for which
// entity, when, and what became of it. Stored in audit.json as one JSON
// object whose keys are the field names; files written by earlier versions
// stay readable and readable by them.
struct AuditEntry {
    QUuid id{};
    QDateTime timestamp{}; // UTC, to the millisecond
    QString entityId{};
    QString entityName{}; // the device's name at that time
    QString action{}; // domain "." service, e.g. "light.turn_on"
    bool wasBiometric = false; // kept for older files; always written false
    std::optional<QString> outcome{}; // an AuditOutcome code; absent in old entries
    std::optional<bool> authenticated{}; // sent after the owner authenticated

    // The outcome's text in the current language; "Legacy entry" for an
    // absent or unknown code (compared case-sensitively).
    [[nodiscard]] QString outcomeLabel() const;
    // The time of day in the user's locale, hours to seconds, without a date.
    [[nodiscard]] QString formattedTime() const;

    // "timestamp" counts seconds (with fraction) since 2001-01-01 00:00:00
    // UTC; "id" is the upper-case UUID text; "outcome" and "authenticated"
    // are left out while absent.
    [[nodiscard]] QJsonObject toJson() const;
    // Absent unless the six required keys hold values of the right type; an
    // optional key that is null reads as absent, one of another type makes
    // the entry invalid. Unknown keys are ignored.
    [[nodiscard]] static std::optional<AuditEntry> fromJson(const QJsonValue &value);

    friend bool operator==(const AuditEntry &, const AuditEntry &) = default;
};
