// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/ReleaseInfo.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// Reads the release feed ("latest.json" at the feed's address) into one
// ReleaseInfo and orders versions. Keeps no state. Nothing here downloads
// the archive or checks a signature.
namespace UpdateChecker {

inline constexpr int schema = 1;
inline constexpr char assetName[] = "Moxel.zip";
inline constexpr char assetPlatform[] = "linux-x86_64";
// Largest feed document read; the fetch stops as soon as it is passed.
inline constexpr qint64 maxFeedBytes = 262'144;

// Fetches and parses the feed. `done` runs once on `context`'s thread with
// the release, or nothing on any failure (transport, TLS, time-out of the
// whole fetch, a status other than 200, a redirect, a body over the cap, a
// document the parser refuses); never when `context` is gone first.
void fetchLatestRelease(const UpdateSettings &settings, QObject *context,
                        std::function<void(std::optional<ReleaseInfo>)> done);

// The feed document, read against the feed's base address.
[[nodiscard]] std::optional<ReleaseInfo> parseRelease(const QByteArray &data, const QString &baseURL);

// True when `candidate` is a later version than `installed`. An installed
// version without any number ("dev") never has a newer one.
[[nodiscard]] bool isNewer(const QString &candidate, const QString &installed);

// Horizontal white space, then "v" and "V", trimmed from both ends.
[[nodiscard]] QString trimmedVersion(const QString &text);

// The version's numbers, or nothing when any piece is not a whole number.
[[nodiscard]] QList<qint64> components(const QString &version);

} // namespace UpdateChecker
