// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "update/ReleaseInfo.h"
#include "update/UpdateResult.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class StagingJob;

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

    // -- download and staging --

    // The process-wide updater on the settings the program was built with.
    // Main thread only.
    [[nodiscard]] static AppUpdater *shared();

    using ProgressHandler = std::function<void(double fraction, qint64 bytesReceived, qint64 bytesExpected)>;
    using Completion = std::function<void(UpdateResult<QString> stagedBundlePath)>;

    // Checks the release, downloads its archive into a new staging folder
    // with the signed size as a hard limit, checks the digest, unpacks and
    // validates the bundle, and records its fingerprint. `completion` gets
    // the staged bundle's path ("<staging>/Staged/Moxel.app") or the error;
    // a failed or cancelled run leaves no staging folder behind. Progress and
    // completion come on this object's thread. The job is deleted after its
    // completion; hold it in a QPointer to cancel it. A cancelled job calls
    // neither handler again.
    StagingJob *downloadAndStageUpdate(const ReleaseInfo &release, ProgressHandler progress, Completion completion);

    // The checks a run makes off this object's thread, in this order.
    enum class Check { Digest, Archive, Fingerprint };
    using CheckObserver = std::function<void(Check)>;
    // Called on the worker thread as each check of a run started after this
    // call begins; it may block the run there (tests act on a run mid-check
    // this way). None by default.
    void setCheckObserver(CheckObserver observer) { m_checkObserver = std::move(observer); }
    [[nodiscard]] const CheckObserver &checkObserver() const { return m_checkObserver; }

    struct VerifiedBundle {
        QByteArray fingerprint;
        QString version;
    };
    // The record made when a bundle was staged, looked up by its path.
    [[nodiscard]] std::optional<VerifiedBundle> verifiedBundle(const QString &bundlePath) const;

    // The archive's SHA-256 against the published digest (64 hex digits,
    // either case), read in 1 MiB chunks.
    [[nodiscard]] static UpdateResult<void> verifyDigest(const QString &file, const std::optional<QString> &expected);

    // The archive's checks and expansion inside a staging folder, then the
    // bundle's validation and its program's machine: the staged bundle's
    // path. Runs off the main thread.
    [[nodiscard]] static UpdateResult<QString>
    unpackAndValidate(const QString &stagingFolder, const ReleaseInfo &release, const UpdateSettings &settings);

    // -- the bundle --

    // Identity, executable inside the bundle, version (when given), minimum
    // glibc against `runningGlibc`, and the code signature; with a publisher
    // key given, the bundle must be signed by exactly that key.
    [[nodiscard]] static UpdateResult<void> validateBundle(const QString &bundle,
                                                           const std::optional<QByteArray> &expectedPublisher,
                                                           const std::optional<QString> &version,
                                                           const QString &runningGlibc = runningGlibcVersion());
    // The publisher key a bundle is signed with, or nothing.
    [[nodiscard]] static std::optional<QByteArray> signingTeam(const QString &bundle);
    // SHA-256 over the bundle's whole tree.
    [[nodiscard]] static UpdateResult<QByteArray> bundleFingerprint(const QString &bundle);
    [[nodiscard]] static QString runningGlibcVersion();

    // -- install and relaunch --

    using Terminator = std::function<void()>;

    // Replaces the installed bundle `targetBundlePath` with a bundle staged
    // by this updater, once `processToWaitFor` (this process when 0) has
    // ended, and starts the new program; the old bundle is kept beside it as
    // a hidden backup and comes back if the swap or the new program fails.
    // Proves the staged bundle unchanged since staging, places a verified
    // copy beside the target, starts the install script, then calls
    // `terminator` (default: quit the application, queued). Any failure
    // before the script starts leaves everything as it was. However the
    // script ends (installed, rolled back, or the old process never ended),
    // it removes the copy it did not install, the staging folder and itself.
    // A build without a publisher key or a feed key refuses.
    [[nodiscard]] UpdateResult<void> installAndRelaunch(const QString &stagedBundlePath,
                                                        const QString &targetBundlePath, Terminator terminator = {},
                                                        qint64 processToWaitFor = 0);

    // The bundle this program runs from ("<bundle>/bin/moxel"), or empty when
    // it does not run from a bundle of this application.
    [[nodiscard]] static QString runningBundlePath();

private:
    friend class StagingJob;
    void recordVerifiedBundle(const QString &bundlePath, const VerifiedBundle &record);

    UpdateSettings m_settings;
    CheckObserver m_checkObserver;
    mutable QMutex m_verificationLock;
    QHash<QString, VerifiedBundle> m_verifiedBundles;
};
