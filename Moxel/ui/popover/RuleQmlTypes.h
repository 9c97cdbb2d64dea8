// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/DashboardSections.h"
#include "ui/popover/DeviceCard.h"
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

// A card's menu entry, as its cell gives it.
struct DeviceCardMenuItemQmlType {
    Q_GADGET
    QML_FOREIGN(DeviceCardMenuItem)
    QML_ANONYMOUS
    QML_UNCREATABLE("A card's menu entries come from its cell.")
};

// The card's menu actions by name: DeviceCard.Toggle, DeviceCard.ToggleFavorite,
// DeviceCard.OpenWebPage.
namespace DeviceCardQmlType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(DeviceCard)
QML_NAMED_ELEMENT(DeviceCard)
} // namespace DeviceCardQmlType

struct UpdateBannerQmlType {
    Q_GADGET
    QML_FOREIGN(UpdateBanner)
    QML_ANONYMOUS
    QML_UNCREATABLE("The rules work it out.")
};
