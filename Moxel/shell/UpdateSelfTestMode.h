// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// The headless update self-test ("--verify-update"): runs on a core
// application with no display and reports through its exit status.
namespace UpdateSelfTestMode {

// Starts the self-test on the running event loop; `finish` receives the exit
// status once it is done and ends the loop with it.
void start(std::function<void(int exitStatus)> finish);

} // namespace UpdateSelfTestMode
