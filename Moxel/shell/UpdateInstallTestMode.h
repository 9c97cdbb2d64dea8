// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/EventLoopScheduler.h"
#include "store/models/DeviceListModel.h"
#include "store/models/RoomListModel.h"
#include "store/state/ViewState.h"
#include "store/update/InAppUpdate.h"

#include <QString>

#include <functional>

// Test builds only ("--install-update-for-test"): the in-app update as the
// user runs it from the popover, with nobody at the buttons. Checks the feed
// the build is pointed at, downloads and stages the newer release, then
// installs it over the bundle this program runs from and relaunches it, one
// line per step. A check that finds nothing newer, or any failure, ends the
// run with status 1 and leaves the installed bundle alone.
class UpdateInstallTestMode
{
public:
    // `finish` receives the exit status when the road stops short; after a
    // successful install the updater ends the application itself.
    explicit UpdateInstallTestMode(std::function<void(int exitStatus)> finish);
    UpdateInstallTestMode(const UpdateInstallTestMode &) = delete;
    UpdateInstallTestMode &operator=(const UpdateInstallTestMode &) = delete;

    // Starts the check on the running event loop.
    void start();

    // What a relaunched test build does when MOXEL_TEST_UPDATE_REPORT_FILE
    // names a file: appends "<declared version> <bundle path>" of the bundle
    // it runs from and ends. False when the line could not be written.
    [[nodiscard]] static bool reportRelaunch(const QString &reportFile);

private:
    void statusChanged();
    void stop(int exitStatus, const QString &line);

    std::function<void(int)> m_finish;
    EventLoopScheduler m_scheduler;
    RoomListModel m_rooms;
    DeviceListModel m_devices;
    ViewState m_view{m_scheduler, m_rooms, m_devices};
    InAppUpdate m_update{m_view};
    bool m_stopped = false;
};
