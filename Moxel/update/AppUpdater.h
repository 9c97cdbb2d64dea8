// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/ReleaseInfo.h"
#include "update/UpdateResult.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// The self-updater: proves a release trustworthy before downloading it,
// downloads and checks the archive, unpacks and validates the new bundle in
// a private staging folder. The checks are static and keep no state.
class AppUpdater : public QObject
{
    Q_OBJECT

public:
    // The bundle identifier every release of this application carries.
    static constexpr char bundleIdentifier[] = "app.moxel.Moxel";
    // Largest archive a release may announce: 200 MiB.
    static constexpr qint64 maxArchiveBytes = 209'715'200;
    // Longest signature text read before any decoding.
    static constexpr qsizetype maxSignatureBytes = 1'024;

    explicit AppUpdater(UpdateSettings settings, QObject *parent = nullptr);

    [[nodiscard]] const UpdateSettings &settings() const { return m_settings; }

    // What a trusted release may be downloaded from, and its signed size.
    struct DownloadPlan {
        QString url;
        qint64 size = 0;
        friend bool operator==(const DownloadPlan &, const DownloadPlan &) = default;
    };

    // Everything checked before a byte is downloaded: version order (skipped
    // for an installed "dev"), asset, size, address and the feed signature.
    // `publicKey` replaces the settings' feed key when given.
    [[nodiscard]] static UpdateResult<DownloadPlan>
    validateBeforeDownload(const ReleaseInfo &release, const QString &installedVersion, const UpdateSettings &settings,
                           const std::optional<QByteArray> &publicKey = std::nullopt);

    // The download address rule, on the feed's raw text: it starts with the
    // feed's base address and goes on with plain path characters only (no
    // query, fragment, escapes, backslashes, empty, "." or ".." pieces), and
    // a URL parser reads it back unchanged.
    [[nodiscard]] static bool isAllowedDownloadURL(const QString &url, const UpdateSettings &settings);

private:
    UpdateSettings m_settings;
};
