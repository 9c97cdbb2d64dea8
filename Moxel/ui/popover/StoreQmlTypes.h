// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HARoom.h"
#include "store/HomeAssistantStore.h"
#include "store/models/FilteredDeviceModel.h"
#include "store/queries/StatusFigures.h"
#include "store/state/AppThemeMode.h"
#include "store/state/HAConnectionStatus.h"

#include <QtQml/qqmlregistration.h>

// The store as the popover's QML names it, so a view can declare
// `required property HomeAssistantStore store` and tools know its members.
// The application builds the one store; QML never creates one.
struct HomeAssistantStoreQmlType {
    Q_GADGET
    QML_FOREIGN(HomeAssistantStore)
    QML_NAMED_ELEMENT(HomeAssistantStore)
    QML_UNCREATABLE("The application builds the one store.")
};

// The store's parts as QML reaches them through it (`store.view`,
// `store.settings`, `store.inAppUpdate`).
struct ViewStateQmlType {
    Q_GADGET
    QML_FOREIGN(ViewState)
    QML_NAMED_ELEMENT(ViewState)
    QML_UNCREATABLE("The store owns the view state.")
};

struct InAppUpdateQmlType {
    Q_GADGET
    QML_FOREIGN(InAppUpdate)
    QML_NAMED_ELEMENT(InAppUpdate)
    QML_UNCREATABLE("The store owns the in-app update.")
};

struct PersistedSettingsQmlType {
    Q_GADGET
    QML_FOREIGN(PersistedSettings)
    QML_NAMED_ELEMENT(PersistedSettings)
    QML_UNCREATABLE("The store owns the settings.")
};

// What the store's properties hold, described to QML's tools without a name
// of their own: views only read them through the store.
struct HARoomQmlType {
    Q_GADGET
    QML_FOREIGN(HARoom)
    QML_ANONYMOUS
    QML_UNCREATABLE("The store holds it.")
};

struct HAConnectionStatusQmlType {
    Q_GADGET
    QML_FOREIGN(HAConnectionStatus)
    QML_ANONYMOUS
    QML_UNCREATABLE("The store holds it.")
};

struct StatusFiguresQmlType {
    Q_GADGET
    QML_FOREIGN(StatusFigures)
    QML_ANONYMOUS
    QML_UNCREATABLE("The store holds it.")
};

struct FilteredDeviceModelQmlType {
    Q_GADGET
    QML_FOREIGN(FilteredDeviceModel)
    QML_ANONYMOUS
    QML_UNCREATABLE("The store holds it.")
};

namespace AppThemeModesQmlType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(AppThemeModes)
QML_NAMED_ELEMENT(AppThemeModes)
} // namespace AppThemeModesQmlType
