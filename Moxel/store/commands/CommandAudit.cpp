// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/commands/CommandAudit.h"

namespace CommandAudit {

AuditRecord record(const CommandCoordinator::Command &command, const std::optional<QString> &deviceName,
                   AuditOutcome outcome)
{
    return AuditRecord{
        .entityId = command.entityId,
        .entityName = deviceName.value_or(command.entityId),
        .action = command.domain + u'.' + command.service,
        .wasBiometric = false,
        .outcome = AuditOutcomes::rawValue(outcome),
        .authenticated = command.authenticated,
    };
}

} // namespace CommandAudit
