// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Installing a staged update: the last checks in this process, the verified
// copy beside the installed bundle, and the script that swaps it in once
// this process has ended.

#include "update/AppUpdater.h"

#include "update/BundleManifest.h"
#include "update/InstallScript.h"
#include "update/StagingFolder.h"
#include "update/UpdateTrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr char relaunchedExecutable[] = "bin/moxel";

// Copies the folder `source` to the new folder `destination`: plain folders
// and files only, each with its exact permissions, never following a link.
UpdateResult<void> copyTree(const QByteArray &source, const QByteArray &destination)
{
    struct stat folderInfo {
    };
    if (lstat(source.constData(), &folderInfo) != 0)
        return AppUpdaterError::systemErrno(errno);
    if (!S_ISDIR(folderInfo.st_mode))
        return AppUpdaterError::invalidUpdateSignature();
    if (mkdir(destination.constData(), 0700) != 0)
        return AppUpdaterError::systemErrno(errno);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(source.constData()), closedir);
    if (!dir)
        return AppUpdaterError::systemErrno(errno);
    while (dirent *item = readdir(dir.get())) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        const QByteArray from = source + '/' + item->d_name;
        const QByteArray to = destination + '/' + item->d_name;
        struct stat info {
        };
        if (lstat(from.constData(), &info) != 0)
            return AppUpdaterError::systemErrno(errno);
        if (S_ISDIR(info.st_mode)) {
            if (auto copied = copyTree(from, to); !copied)
                return copied;
            continue;
        }
        if (!S_ISREG(info.st_mode))
            return AppUpdaterError::invalidUpdateSignature();
        const int in = open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0)
            return AppUpdaterError::systemErrno(errno);
        const int out = open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            const int error = errno;
            close(in);
            return AppUpdaterError::systemErrno(error);
        }
        char buffer[65'536];
        int error = 0;
        for (;;) {
            const ssize_t got = read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                error = got < 0 ? errno : 0;
                break;
            }
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = write(out, buffer + done, size_t(got - done));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put < 0) {
                    error = errno;
                    break;
                }
                done += put;
            }
            if (error)
                break;
        }
        if (!error && fchmod(out, info.st_mode & 07777) != 0)
            error = errno;
        close(in);
        close(out);
        if (error)
            return AppUpdaterError::systemErrno(error);
    }
    // Last, so a read-only folder still receives its files first.
    if (chmod(destination.constData(), folderInfo.st_mode & 07777) != 0)
        return AppUpdaterError::systemErrno(errno);
    return {};
}

QString siblingName(const QString &folder, const char *kind)
{
    return QDir(folder).filePath(u".Moxel-"_s + QString::fromLatin1(kind) + u'-' +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".app"_s);
}

void removeCopy(const QString &copy)
{
    (void)StagingFolder::remove(copy);
}

} // namespace

QString AppUpdater::runningBundlePath()
{
    const QString bundle = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/.."_s);
    const std::optional<BundleManifest> manifest = BundleManifest::read(bundle);
    if (!bundle.endsWith(u".app"_s) || !manifest || manifest->identifier != QString::fromLatin1(bundleIdentifier))
        return {};
    return bundle;
}

UpdateResult<void> AppUpdater::installAndRelaunch(const QString &stagedBundlePath, const QString &targetBundlePath,
                                                  Terminator terminator, qint64 processToWaitFor)
{
    // A build that trusts no publisher or no feed installs nothing.
    if (m_settings.publisherKey.isEmpty() || !UpdateTrust::isConfigured(m_settings))
        return AppUpdaterError::invalidUpdateSignature();

    const QString target = QDir::cleanPath(QDir(targetBundlePath).absolutePath());
    const QFileInfo targetInfo(target);
    const std::optional<BundleManifest> installed = BundleManifest::read(target);
    if (targetInfo.suffix() != u"app"_s || targetInfo.isSymLink() || !installed ||
        installed->identifier != QString::fromLatin1(bundleIdentifier))
        return AppUpdaterError::invalidUpdateSignature();

    const QString staged = QDir::cleanPath(QDir(stagedBundlePath).absolutePath());
    const std::optional<VerifiedBundle> record = verifiedBundle(staged);
    if (!record)
        return AppUpdaterError::invalidUpdateSignature();
    const UpdateResult<QByteArray> fingerprint = bundleFingerprint(staged);
    if (!fingerprint)
        return fingerprint.error();
    if (fingerprint.value() != record->fingerprint)
        return AppUpdaterError::of(AppUpdaterError::Kind::StagedBundleMismatch);

    // The publisher is the one this build trusts, never whoever signed the
    // installed copy.
    const std::optional<QByteArray> publisher = m_settings.publisherKey;
    if (auto valid = validateBundle(staged, publisher, record->version); !valid)
        return valid.error();
    const std::optional<BundleManifest> manifest = BundleManifest::read(staged);
    if (!manifest || manifest->executable != QString::fromLatin1(relaunchedExecutable))
        return AppUpdaterError::missingBundle();

    const QString folder = targetInfo.path();
    if (access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return AppUpdaterError{AppUpdaterError::Kind::NoWritePermission, folder};

    const QString copy = siblingName(folder, "update");
    const QString backup = siblingName(folder, "backup");
    if (auto copied = copyTree(QFile::encodeName(staged), QFile::encodeName(copy)); !copied) {
        removeCopy(copy);
        return copied.error();
    }
    if (auto valid = validateBundle(copy, publisher, record->version); !valid) {
        removeCopy(copy);
        return valid.error();
    }
    const UpdateResult<QByteArray> copyFingerprint = bundleFingerprint(copy);
    if (!copyFingerprint || copyFingerprint.value() != record->fingerprint) {
        removeCopy(copy);
        return copyFingerprint ? AppUpdaterError::of(AppUpdaterError::Kind::StagedBundleMismatch)
                               : copyFingerprint.error();
    }

    const UpdateResult<QString> script = InstallScript::write(m_settings.stagingParent);
    if (!script) {
        removeCopy(copy);
        return script.error();
    }
    InstallScript::Arguments arguments;
    arguments.pid = processToWaitFor > 0 ? processToWaitFor : QCoreApplication::applicationPid();
    arguments.staged = copy;
    arguments.target = target;
    arguments.backup = backup;
    arguments.stagingRoot = StagingFolder::folderOfStagedBundle(staged, m_settings.stagingParent);
    if (auto started = InstallScript::start(script.value(), arguments); !started) {
        removeCopy(copy);
        InstallScript::remove(script.value());
        return started.error();
    }

    if (terminator)
        terminator();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return {};
}
