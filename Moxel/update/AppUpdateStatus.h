// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/ReleaseInfo.h"

#include <QMetaType>
#include <QString>

// The state of the in-app update as the store publishes it. Which fields
// mean something depends on the kind: `release` for Available and
// ReadyToInstall, the three figures for Downloading, `stagedAppPath` for
// ReadyToInstall, `message` for Failed.
struct AppUpdateStatus {
    enum class Kind { Idle, Checking, UpToDate, Available, Downloading, ReadyToInstall, Installing, Failed };

    Kind kind = Kind::Idle;
    ReleaseInfo release;
    double progress = 0;
    qint64 bytesReceived = 0;
    qint64 totalBytes = 0;
    QString stagedAppPath;
    QString message;

    [[nodiscard]] static AppUpdateStatus idle() { return {}; }
    [[nodiscard]] static AppUpdateStatus of(Kind kind);
    [[nodiscard]] static AppUpdateStatus available(const ReleaseInfo &release);
    [[nodiscard]] static AppUpdateStatus downloading(double progress, qint64 bytesReceived, qint64 totalBytes);
    [[nodiscard]] static AppUpdateStatus readyToInstall(const ReleaseInfo &release, const QString &stagedAppPath);
    [[nodiscard]] static AppUpdateStatus failed(const QString &message);

    // A new check may start: nothing is being checked, downloaded or
    // installed, and no staged release waits for its restart.
    [[nodiscard]] bool allowsCheck() const;

    // Same kind with equal payloads; a NaN progress equals nothing.
    friend bool operator==(const AppUpdateStatus &a, const AppUpdateStatus &b);
};

Q_DECLARE_METATYPE(AppUpdateStatus)
