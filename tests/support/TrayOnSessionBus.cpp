// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrayOnSessionBus.h"

#include "FakeShellStore.h"
#include "FakeSystemHooks.h"
#include "StandInViews.h"
#include "shell/AppDelegate.h"

TrayOnSessionBus::TrayOnSessionBus(const std::function<void(FakeShellStore &)> &prepare)
{
    auto owned = std::make_unique<FakeShellStore>();
    store = owned.get();
    if (prepare)
        prepare(*store);
    AppDelegate::Services services = StandInViews::services();
    services.hotKey = std::make_unique<FakeHotKey>();
    services.networkMonitor = std::make_unique<FakeNetworkPathMonitor>();
    services.sessionBus = QDBusConnection::sessionBus();
    delegate = std::make_unique<AppDelegate>(std::move(owned), std::move(services));
    delegate->applicationDidFinishLaunching();
}

TrayOnSessionBus::~TrayOnSessionBus() = default;
