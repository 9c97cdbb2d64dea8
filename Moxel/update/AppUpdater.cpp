// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/AppUpdater.h"

#include "model/L10n.h"
#include "update/BundleManifest.h"
#include "update/ElfHeader.h"
#include "update/StagingFolder.h"
#include "update/StagingJob.h"
#include "update/UpdateArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 digestChunk = 1'048'576;

} // namespace

AppUpdater::AppUpdater(UpdateSettings settings, QObject *parent) : QObject(parent), m_settings(std::move(settings)) { }

AppUpdater *AppUpdater::shared()
{
    static AppUpdater *updater = new AppUpdater(UpdateSettings::fromBuild());
    return updater;
}

StagingJob *AppUpdater::downloadAndStageUpdate(const ReleaseInfo &release, ProgressHandler progress,
                                               Completion completion)
{
    auto *job = new StagingJob(this, release, std::move(progress), std::move(completion));
    job->start();
    return job;
}

std::optional<AppUpdater::VerifiedBundle> AppUpdater::verifiedBundle(const QString &bundlePath) const
{
    QMutexLocker lock(&m_verificationLock);
    const auto found = m_verifiedBundles.constFind(QDir::cleanPath(bundlePath));
    if (found == m_verifiedBundles.cend())
        return std::nullopt;
    return *found;
}

void AppUpdater::recordVerifiedBundle(const QString &bundlePath, const VerifiedBundle &record)
{
    QMutexLocker lock(&m_verificationLock);
    m_verifiedBundles.insert(QDir::cleanPath(bundlePath), record);
}

UpdateResult<void> AppUpdater::verifyDigest(const QString &file, const std::optional<QString> &expected)
{
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(u"[0-9A-Fa-f]{64}"_s));
    if (!expected || !hex.match(*expected).hasMatch())
        return AppUpdaterError::downloadFailed(
            L10n::t(u"Checksum SHA-256 ausente ou inválido."_s, u"Missing or invalid SHA-256 checksum."_s));
    QFile archive(file);
    if (!archive.open(QIODevice::ReadOnly))
        return AppUpdaterError::system(archive.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray chunk = archive.read(digestChunk);
        if (chunk.isEmpty()) {
            if (archive.error() != QFileDevice::NoError)
                return AppUpdaterError::system(archive.errorString());
            break;
        }
        hash.addData(chunk);
    }
    if (QString::fromLatin1(hash.result().toHex()) != expected->toLower())
        return AppUpdaterError::downloadFailed(
            L10n::t(u"O checksum do pacote não corresponde."_s, u"Package checksum mismatch."_s));
    return {};
}

UpdateResult<QString> AppUpdater::unpackAndValidate(const QString &stagingFolder, const ReleaseInfo &release,
                                                    const UpdateSettings &settings)
{
    const QString archive = QDir(stagingFolder).filePath(QString::fromLatin1(StagingFolder::archiveName));
    const UpdateArchive::Limits limits{settings.maxExpandedBytes, settings.maxEntries};
    // Everything is read once before anything is written.
    if (auto inspected = UpdateArchive::inspect(archive, limits); !inspected)
        return inspected.error();
    const QString staged = QDir(stagingFolder).filePath(QString::fromLatin1(StagingFolder::stagedFolderName));
    if (mkdir(QFile::encodeName(staged).constData(), 0700) != 0)
        return AppUpdaterError::systemErrno(errno);
    if (auto extracted = UpdateArchive::extract(archive, staged, limits); !extracted)
        return extracted.error();

    const QString bundle = QDir(staged).filePath(QString::fromLatin1(StagingFolder::bundleName));
    if (auto valid = validateBundle(bundle, settings.publisherKey, release.version); !valid)
        return valid.error();
    const std::optional<BundleManifest> manifest = BundleManifest::read(bundle);
    if (!manifest || manifest->executable.isEmpty())
        return AppUpdaterError::of(AppUpdaterError::Kind::AppBundleNotFound);
    if (!ElfHeader::isX86_64(QDir(bundle).filePath(manifest->executable)))
        return AppUpdaterError::unarchiveFailed(
            L10n::t(u"cabeçalho ELF: o programa não é para x86-64"_s, u"ELF header: the program is not for x86-64"_s));
    return bundle;
}
