// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/discovery/BonjourDiscovery.h"
#include "store/audit/AuditHistoryModel.h"
#include "store/audit/AuditLogger.h"

#include <QtQml/qqmlregistration.h>

// The services the settings window is handed, as its QML names them, so the
// view can declare typed properties. The application builds each one; QML
// never creates them.
struct AuditLoggerQmlType {
    Q_GADGET
    QML_FOREIGN(AuditLogger)
    QML_NAMED_ELEMENT(AuditLogger)
    QML_UNCREATABLE("The application builds the history.")
};

struct BonjourDiscoveryQmlType {
    Q_GADGET
    QML_FOREIGN(BonjourDiscovery)
    QML_NAMED_ELEMENT(BonjourDiscovery)
    QML_UNCREATABLE("The application builds the discovery.")
};

struct AuditHistoryModelQmlType {
    Q_GADGET
    QML_FOREIGN(AuditHistoryModel)
    QML_ANONYMOUS
};
