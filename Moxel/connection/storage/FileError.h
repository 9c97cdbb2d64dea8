// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A failed file-system step while Moxel writes one of its own files
// (configuration, settings, history) or removes it. Its description names the file and the
// system's reason, in the current language, and never the file's content.
struct FileError {
    enum class Step {
        CreateFolder,
        Write, // creating, filling, syncing or renaming the new file
        KeepInvalidCopy, // moving an unreadable file aside before it is replaced
        Remove, // deleting a file that is no longer wanted
        DanglingLink, // the path is a symbolic link to nothing
        ForeignLinkTarget, // the path is a symbolic link into a folder of another user
    };

    Step step = Step::Write;
    QString path;
    int code = 0; // errno

    [[nodiscard]] QString errorDescription() const;

    friend bool operator==(const FileError &, const FileError &) = default;
};
