// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/StoreObservers.h"

#include "store/HomeAssistantStore.h"

namespace StoreObservers {

bool follow(QPointer<HomeAssistantStore> &current, HomeAssistantStore *next, const QObject *observer)
{
    if (next == current)
        return false;
    if (current) {
        QObject::disconnect(current, nullptr, observer, nullptr);
        QObject::disconnect(current->view(), nullptr, observer, nullptr);
        QObject::disconnect(current->settings(), nullptr, observer, nullptr);
    }
    current = next;
    return true;
}

} // namespace StoreObservers
