// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/RawValueEnum.h"

#include <QString>
#include <QStringView>

#include <optional>

// The stage of a command that a history entry records.
enum class AuditOutcome {
    Requested, // the executor started on the command, before any network call
    Accepted, // the server answered the service call without error
    Confirmed, // a reported state matched the command
    Unconfirmed, // the command failed: call error, no confirmation in time, ...
    Demo, // completed locally, no token being stored
};

namespace AuditOutcomes {

// The codes stored in the history file.
inline constexpr RawValueTable<AuditOutcome, 5> rawValues{{
    {AuditOutcome::Requested, u"requested"},
    {AuditOutcome::Accepted, u"accepted"},
    {AuditOutcome::Confirmed, u"confirmed"},
    {AuditOutcome::Unconfirmed, u"unconfirmed"},
    {AuditOutcome::Demo, u"demo"},
}};
static_assert(isIndexedByCase(rawValues));
inline constexpr auto allCases = casesOf(rawValues);

[[nodiscard]] QString rawValue(AuditOutcome outcome);
// Accepts exactly the codes (case-sensitive).
[[nodiscard]] std::optional<AuditOutcome> fromRawValue(QStringView raw);
// The text shown in the history, in the current language.
[[nodiscard]] QString label(AuditOutcome outcome);

} // namespace AuditOutcomes
