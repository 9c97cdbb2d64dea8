// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// The headless update self-test ("--verify-update"): runs on a core
// application with no display, fetches, verifies and stages the feed's
// release with the settings this program was built with, removes what it
// staged, and reports one line and its exit status.
namespace UpdateSelfTestMode {

// Starts the self-test on the running event loop; `finish` receives the exit
// status once it is done and ends the loop with it.
void start(std::function<void(int exitStatus)> finish);

} // namespace UpdateSelfTestMode
