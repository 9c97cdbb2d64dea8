// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/UpdateResult.h"

#include <QString>

// The private folder one update is downloaded and unpacked in, made in a
// temporary folder that other users share: "moxel-update-" and a new UUID,
// made with an exclusive mkdir, mode 0700, owned by this user (checked).
//
// While this process has a staging folder (from create() until remove() or
// the process ends) it holds a shared lock on it, so that the leftovers of
// earlier runs can be told from the folders other runs still use.
namespace StagingFolder {

inline constexpr char namePrefix[] = "moxel-update-";
inline constexpr char archiveName[] = "Moxel.zip";
inline constexpr char stagedFolderName[] = "Staged";
inline constexpr char bundleName[] = "Moxel.app";

// Makes a new staging folder in `parent`; its path.
[[nodiscard]] UpdateResult<QString> create(const QString &parent);

// True when `path` is a folder of ours named as a staging folder, directly
// in `parent`, not a symbolic link, owned by this user.
[[nodiscard]] bool isStagingFolder(const QString &path, const QString &parent);

// The staging folder that holds a staged bundle ("<folder>/Staged/Moxel.app"),
// when the path has exactly that shape under `parent`; empty otherwise.
[[nodiscard]] QString folderOfStagedBundle(const QString &bundlePath, const QString &parent);

// Removes a staging folder and everything in it, without following links.
[[nodiscard]] UpdateResult<void> remove(const QString &path);

// Removes the staging folders earlier runs left in `parent`: only folders
// named exactly as staging folders, owned by this user, not links, and held
// by no running process. Everything else in `parent` stays. Blocks on the
// file system: call it off the main thread. How many were removed.
int removeLeftovers(const QString &parent);

} // namespace StagingFolder
