// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/AppUpdateStatus.h"

AppUpdateStatus AppUpdateStatus::of(Kind kind)
{
    AppUpdateStatus status;
    status.kind = kind;
    return status;
}

bool AppUpdateStatus::allowsCheck() const
{
    switch (kind) {
    case Kind::Idle:
    case Kind::UpToDate:
    case Kind::Available:
    case Kind::Failed:
        return true;
    case Kind::Checking:
    case Kind::Downloading:
    case Kind::ReadyToInstall:
    case Kind::Installing:
        return false;
    }
    return false;
}

AppUpdateStatus AppUpdateStatus::available(const ReleaseInfo &release)
{
    AppUpdateStatus status = of(Kind::Available);
    status.release = release;
    return status;
}

AppUpdateStatus AppUpdateStatus::downloading(double progress, qint64 bytesReceived, qint64 totalBytes)
{
    AppUpdateStatus status = of(Kind::Downloading);
    status.progress = progress;
    status.bytesReceived = bytesReceived;
    status.totalBytes = totalBytes;
    return status;
}

AppUpdateStatus AppUpdateStatus::readyToInstall(const ReleaseInfo &release, const QString &stagedAppPath)
{
    AppUpdateStatus status = of(Kind::ReadyToInstall);
    status.release = release;
    status.stagedAppPath = stagedAppPath;
    return status;
}

AppUpdateStatus AppUpdateStatus::failed(const QString &message)
{
    AppUpdateStatus status = of(Kind::Failed);
    status.message = message;
    return status;
}

bool operator==(const AppUpdateStatus &a, const AppUpdateStatus &b)
{
    if (a.kind != b.kind)
        return false;
    using Kind = AppUpdateStatus::Kind;
    switch (a.kind) {
    case Kind::Idle:
    case Kind::Checking:
    case Kind::UpToDate:
    case Kind::Installing:
        return true;
    case Kind::Available:
        return a.release == b.release;
    case Kind::Downloading:
        // A NaN compares unequal to itself, as it should here.
        return a.progress == b.progress && a.bytesReceived == b.bytesReceived && a.totalBytes == b.totalBytes;
    case Kind::ReadyToInstall:
        return a.release == b.release && a.stagedAppPath == b.stagedAppPath;
    case Kind::Failed:
        return a.message == b.message;
    }
    return false;
}
