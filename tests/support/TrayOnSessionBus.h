// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>

class AppDelegate;
class FakeShellStore;

// The whole shell on a fake store, launched, with its tray item on the
// session bus the test runs on (a private one, from the test's wrapper) and
// fakes for the hot key and the network path. `prepare` sets the store up
// before the launch.
struct TrayOnSessionBus {
    explicit TrayOnSessionBus(const std::function<void(FakeShellStore &)> &prepare = {});
    ~TrayOnSessionBus();

    FakeShellStore *store = nullptr; // owned by the delegate
    std::unique_ptr<AppDelegate> delegate;
};
