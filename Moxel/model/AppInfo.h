// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <optional>

// The application's identity: its version and the fixed addresses of the
// signed update feed.
namespace AppInfo {

// Set once at start-up by the update self-test ("dev"); absent otherwise.
[[nodiscard]] std::optional<QString> versionOverride();
void setVersionOverride(std::optional<QString> version);

// The override if set, else the version the installed bundle declares,
// else the version this program was built as. "dev" only when the build
// names no version at all.
[[nodiscard]] QString version();

// Where the bundle version comes from. The default reads the version the
// application object was given at start-up; tests replace it.
using BundleVersionSource = std::function<std::optional<QString>()>;
void setBundleVersionSource(BundleVersionSource source);

// The feed's base address is a build setting (MOXEL_UPDATE_BASE_URL).
inline constexpr char updateBaseURLString[] = MOXEL_UPDATE_BASE_URL;
inline constexpr char latestReleaseURL[] = MOXEL_UPDATE_BASE_URL "latest.json";
inline constexpr char releasesPage[] = MOXEL_UPDATE_BASE_URL;
inline constexpr char updateAppID[] = "moxel";

} // namespace AppInfo
