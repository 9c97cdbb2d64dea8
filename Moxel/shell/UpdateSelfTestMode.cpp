// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/UpdateSelfTestMode.h"

#include "update/AppUpdater.h"
#include "update/UpdateSelfTest.h"

#include <cstdio>

namespace UpdateSelfTestMode {

void start(std::function<void(int exitStatus)> finish)
{
    UpdateSelfTest::run(AppUpdater::shared(), [finish = std::move(finish)](const UpdateSelfTest::Report &report) {
        const QByteArray out = report.standardOutput.toUtf8();
        const QByteArray err = report.standardError.toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
        std::fflush(stdout);
        std::fflush(stderr);
        finish(report.exitStatus);
    });
}

} // namespace UpdateSelfTestMode
