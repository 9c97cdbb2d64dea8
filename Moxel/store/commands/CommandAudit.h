// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/audit/AuditOutcome.h"
#include "store/audit/AuditRecord.h"
#include "store/commands/CommandCoordinator.h"

#include <optional>

namespace CommandAudit {

// The history record of one stage of a command: its entity, the device's
// name (the entity id when there is no such device, as for scenes), the
// action "domain.service", the outcome's code and whether the owner
// authenticated for it. The store hands it to AuditLogger::log.
[[nodiscard]] AuditRecord record(const CommandCoordinator::Command &command, const std::optional<QString> &deviceName,
                                 AuditOutcome outcome);

} // namespace CommandAudit
