// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/AppUpdater.h"

#include <memory>

// Holds an updater's staging runs at one of their checks: the run's worker
// thread waits as that check starts until release() (or the hold goes, or
// the test's wait limit passes), so a test can cancel the run, or destroy
// what started it, mid-check. Install it before the run starts.
class StagingCheckHold
{
public:
    StagingCheckHold(AppUpdater &updater, AppUpdater::Check check);
    ~StagingCheckHold();
    StagingCheckHold(const StagingCheckHold &) = delete;
    StagingCheckHold &operator=(const StagingCheckHold &) = delete;

    // Runs the event loop until a run waits at the check; false when none
    // came within the test's wait limit.
    [[nodiscard]] bool waitUntilHeld();
    // Lets the waiting run, and every later one, go on.
    void release();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
