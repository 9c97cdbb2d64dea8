// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Why a self-update step failed. The detail is fixed (in the language of the
// moment) when the error is made; the sentence around it follows the
// language in force when description() is read. Errors of the system
// (network, files, cancellation) keep the system's own text.
struct AppUpdaterError {
    enum class Kind {
        DownloadFailed,
        UnarchiveFailed,
        InvalidBundleIdentifier,
        NoWritePermission,
        RelaunchScriptFailed,
        NoDownloadURL,
        AppBundleNotFound,
        StagedBundleMismatch,
        UntrustedDownloadURL,
        NotNewer,
        // the system's error, passed on with its own description
        System,
        // the caller cancelled the operation
        Cancelled,
    };

    Kind kind = Kind::DownloadFailed;
    QString detail;

    [[nodiscard]] QString description() const;
    friend bool operator==(const AppUpdaterError &, const AppUpdaterError &) = default;

    [[nodiscard]] static AppUpdaterError downloadFailed(const QString &detail)
    {
        return {Kind::DownloadFailed, detail};
    }
    [[nodiscard]] static AppUpdaterError unarchiveFailed(const QString &detail)
    {
        return {Kind::UnarchiveFailed, detail};
    }
    [[nodiscard]] static AppUpdaterError of(Kind kind) { return {kind, {}}; }
    [[nodiscard]] static AppUpdaterError system(const QString &description) { return {Kind::System, description}; }
    // A failed system call, described by errno.
    [[nodiscard]] static AppUpdaterError systemErrno(int error);

    // The details that several steps share, chosen by the language rule now.
    [[nodiscard]] static AppUpdaterError invalidUpdateSignature();
    [[nodiscard]] static AppUpdaterError fileSizeDiffers();
    [[nodiscard]] static AppUpdaterError invalidApplicationSignature();
    [[nodiscard]] static AppUpdaterError missingBundle();
};
