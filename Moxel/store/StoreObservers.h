// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class HomeAssistantStore;
class QObject;

// What an object that follows the store (a view's controller, a list the
// views read) does before it follows another one.
namespace StoreObservers {

// Ends every connection `observer` made to the store or to one of its parts
// (the view state, the settings).
void forget(const HomeAssistantStore &store, const QObject *observer);

} // namespace StoreObservers
