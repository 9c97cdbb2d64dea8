// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/AppUpdateStatus.h"
#include "update/AppUpdater.h"
#include "update/ReleaseInfo.h"

#include <QString>

#include <memory>

class InAppUpdate;

// Brings the store's in-app update to any status through its own
// operations, the feed, download and installer played by stand-ins, for the
// views' tests and galleries. Nothing touches the network.
namespace InAppUpdateDriver {

// An updater whose build settings carry fresh feed and publisher keys (or
// none), so the views offer the in-app install (or explain why not). Its
// feed address is on 127.0.0.1 and never asked.
[[nodiscard]] std::unique_ptr<AppUpdater> updater(bool withKeys);

// A release of `version` with a page on example.org, notes, a size and,
// when asked, a download address.
[[nodiscard]] ReleaseInfo release(const QString &version, bool withDownloadURL = true,
                                  const QString &notes = QStringLiteral("Faster start-up and a new tray menu."));

// From a fresh update: `kind` with `release` (checking waits for a feed
// that never answers; up to date is a check that found an older release;
// downloading has reported `progress`; failed is a download that failed
// with `failure`, by default a checksum mismatch in the language of the
// moment; installing is an install that went through).
void reach(InAppUpdate &update, AppUpdateStatus::Kind kind, const ReleaseInfo &release, double progress = 0,
           const QString &failure = {});

} // namespace InAppUpdateDriver
