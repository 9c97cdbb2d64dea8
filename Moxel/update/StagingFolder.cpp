// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/StagingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Empties and removes the folder `name` inside the open folder `parent`,
// never leaving the tree through a link: every step is relative to a
// descriptor opened with O_NOFOLLOW.
bool removeTreeAt(int parent, const char *name)
{
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return unlinkat(parent, name, 0) == 0;
    // A folder unpacked read-only is ours to empty.
    fchmod(fd, 0700);
    DIR *dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    bool ok = true;
    while (dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info {
        };
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(info.st_mode))
            ok = removeTreeAt(fd, entry->d_name) && ok;
        else
            ok = unlinkat(fd, entry->d_name, 0) == 0 && ok;
    }
    closedir(dir);
    return unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

bool isStagingName(const QString &name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromLatin1(StagingFolder::namePrefix) +
                                            u"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"_s));
    return pattern.match(name).hasMatch();
}

// The locks this process holds on its staging folders: a descriptor of each
// folder, open while the folder is in use.
struct HeldFolders {
    QMutex mutex;
    QHash<QString, int> descriptors;
};

HeldFolders &heldFolders()
{
    static HeldFolders held;
    return held;
}

void hold(const QString &path, int fd)
{
    HeldFolders &held = heldFolders();
    const QMutexLocker locker(&held.mutex);
    held.descriptors.insert(QDir::cleanPath(path), fd);
}

void release(const QString &path)
{
    HeldFolders &held = heldFolders();
    const QMutexLocker locker(&held.mutex);
    if (const auto found = held.descriptors.constFind(QDir::cleanPath(path)); found != held.descriptors.cend()) {
        close(found.value());
        held.descriptors.erase(found);
    }
}

} // namespace

namespace StagingFolder {

UpdateResult<QString> create(const QString &parent)
{
    const QString name = QString::fromLatin1(namePrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString path = QDir(parent).filePath(name);
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0)
        return AppUpdaterError::systemErrno(errno);
    // The folder is ours only if it is the directory just made: check the
    // descriptor's owner and set the mode the umask may have narrowed.
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {
    };
    const bool ours = fd >= 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
                      fchmod(fd, 0700) == 0 && flock(fd, LOCK_SH | LOCK_NB) == 0;
    const int error = errno;
    if (!ours) {
        if (fd >= 0)
            close(fd);
        return AppUpdaterError::systemErrno(error ? error : EPERM);
    }
    hold(path, fd);
    return path;
}

bool isStagingFolder(const QString &path, const QString &parent)
{
    const QFileInfo info(path);
    if (!isStagingName(info.fileName()))
        return false;
    if (QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QDir(parent).absolutePath()))
        return false;
    struct stat status {
    };
    return lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid();
}

QString folderOfStagedBundle(const QString &bundlePath, const QString &parent)
{
    const QString cleaned = QDir::cleanPath(bundlePath);
    const QFileInfo bundle(cleaned);
    if (bundle.fileName() != QString::fromLatin1(bundleName))
        return {};
    const QFileInfo staged(bundle.path());
    if (staged.fileName() != QString::fromLatin1(stagedFolderName))
        return {};
    const QString folder = staged.path();
    return isStagingFolder(folder, parent) ? folder : QString();
}

UpdateResult<void> remove(const QString &path)
{
    release(path);
    const QFileInfo info(QDir::cleanPath(path));
    const int parent = open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return AppUpdaterError::systemErrno(errno);
    errno = 0;
    const bool removed = removeTreeAt(parent, QFile::encodeName(info.fileName()).constData());
    const int error = errno;
    close(parent);
    if (!removed)
        return AppUpdaterError::systemErrno(error ? error : EIO);
    return {};
}

int removeLeftovers(const QString &parent)
{
    const int folder = open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    DIR *dir = fdopendir(folder);
    if (!dir) {
        close(folder);
        return 0;
    }
    int removed = 0;
    while (dirent *entry = readdir(dir)) {
        if (!isStagingName(QFile::decodeName(entry->d_name)))
            continue;
        // Opened without following a link, then checked on the descriptor:
        // what is checked is what is removed.
        const int fd = openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {
        };
        // A folder some process still holds (this one included) is in use.
        const bool leftover = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
                              flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (leftover && removeTreeAt(folder, entry->d_name))
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}

} // namespace StagingFolder
