// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/StoreObservers.h"

#include "store/HomeAssistantStore.h"

namespace StoreObservers {

void forget(const HomeAssistantStore &store, const QObject *observer)
{
    QObject::disconnect(&store, nullptr, observer, nullptr);
    QObject::disconnect(store.view(), nullptr, observer, nullptr);
    QObject::disconnect(store.settings(), nullptr, observer, nullptr);
}

} // namespace StoreObservers
