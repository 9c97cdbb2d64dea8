// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>

class HomeAssistantStore;
class QObject;

// What an object that follows the store (a view's controller, a list the
// views read) does when it is handed a store.
namespace StoreObservers {

// Makes `observer` follow `next` in `current`: false, changing nothing, when
// it follows `next` already; otherwise its connections to the store it
// followed and to that store's parts (the view state, the settings) end
// first.
[[nodiscard]] bool follow(QPointer<HomeAssistantStore> &current, HomeAssistantStore *next, const QObject *observer);

} // namespace StoreObservers
