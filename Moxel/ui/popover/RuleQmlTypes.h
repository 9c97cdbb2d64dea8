// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/DashboardSections.h"
#include "ui/popover/UpdateBanner.h"

#include <QtQml/qqmlregistration.h>

// The popover rules' values that views read through the controller and the
// update state, described to QML's tools without a name of their own. The
// rules themselves stay free of QML (moxel_popover_logic).
struct DashboardSectionsQmlType {
    Q_GADGET
    QML_FOREIGN(DashboardSections)
    QML_ANONYMOUS
    QML_UNCREATABLE("The rules work it out.")
};

struct UpdateBannerQmlType {
    Q_GADGET
    QML_FOREIGN(UpdateBanner)
    QML_ANONYMOUS
    QML_UNCREATABLE("The rules work it out.")
};
