// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/UpdateResult.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The small program that swaps an update into place after Moxel has ended:
// a fixed bash script built into Moxel. It is written into a private folder
// of its own and run by /bin/bash directly (never through a shell command
// line), its paths given as arguments, with the variables that could make
// bash run other code removed from its environment.
namespace InstallScript {

inline constexpr char folderPrefix[] = "moxel-install-";
inline constexpr char fileName[] = "moxel-install.sh";
inline constexpr char bash[] = "/bin/bash";
// How often the script looks for the old process, 0.15 s apart: a minute.
inline constexpr int waitChecks = 400;

// The script's text.
[[nodiscard]] QByteArray text();

// What the script is told.
struct Arguments {
    qint64 pid = 0; // the old process, gone before anything moves
    QString staged; // the verified copy beside the installed bundle
    QString target; // the installed bundle
    QString backup; // where the old bundle is kept
    QString stagingRoot; // the staging folder, removed after success
    int checks = waitChecks;
};

// Writes the script into a new private folder ("moxel-install-" and a UUID,
// mode 0700) in `parent`, the file made exclusively with mode 0700. The
// script's path.
[[nodiscard]] UpdateResult<QString> write(const QString &parent);

// Removes a script write() made, and its folder.
void remove(const QString &script);

// `environment` without what shapes bash: BASH_ENV, ENV, exported functions,
// SHELLOPTS, BASHOPTS, PS4 and the like.
[[nodiscard]] QProcessEnvironment cleanEnvironment(const QProcessEnvironment &environment);

// The argument list for /bin/bash.
[[nodiscard]] QStringList bashArguments(const QString &script, const Arguments &arguments);

// Starts the script detached from this process, in its own session, so it
// outlives it.
[[nodiscard]] UpdateResult<void> start(const QString &script, const Arguments &arguments);

} // namespace InstallScript
