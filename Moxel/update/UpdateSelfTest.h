// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

class AppUpdater;

// The download side of the self-update, run once without any interface:
// fetch the feed's release, download, verify and stage it as an in-app
// update would, remove what was staged, and report one line. Nothing is
// installed.
namespace UpdateSelfTest {

struct Report {
    int exitStatus = 1;
    // each ends in a line feed; one of the two is empty
    QString standardOutput;
    QString standardError;
};

// Runs on `updater`'s thread; `done` gets the report once, after the run.
void run(AppUpdater *updater, std::function<void(Report)> done);

} // namespace UpdateSelfTest
