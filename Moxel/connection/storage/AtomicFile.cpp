// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/AtomicFile.h"

#include "connection/ConnectionLogging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The error code is a parameter, not read from errno here, because some callers must save errno
// before cleaning up and others report a code that no system call set.
FileError failure(FileError::Step step, const QString &path, int code)
{
    return FileError{step, path, code};
}

// close() that keeps errno of an earlier failure intact.
void closeQuietly(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// write(2) may accept fewer bytes than asked, so each pass advances past what was taken: with 10
// bytes and 4 accepted, the next call gets data + 4 and size 6. A size of 0 succeeds without
// writing. On false, errno still holds the reason for the caller.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

namespace AtomicFile {

Destination destination(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    // lstat looks at the link itself, where stat would follow it. A path that does not exist yet
    // also ends here and is returned unchanged, so a first write creates the file there.
    if (::lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {path, std::nullopt};

    // realpath follows a whole chain of links, so the result is no longer a link and a rename onto
    // it replaces the final file. With a null buffer it allocates the string, which must be freed.
    char *resolved = ::realpath(native.constData(), nullptr);
    if (!resolved) {
        qCWarning(lcConnection) << "not writing through the dangling symbolic link" << path;
        return {path, failure(FileError::Step::DanglingLink, path, errno)};
    }
    const QString target = QFile::decodeName(resolved);
    std::free(resolved);

    struct stat folder = {};
    const QByteArray targetFolder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (::stat(targetFolder.constData(), &folder) != 0)
        return {path, failure(FileError::Step::Write, path, errno)};
    // The folder's owner is checked, not the file's: the write creates and renames entries in that
    // folder, and whoever owns it controls them.
    if (folder.st_uid != ::geteuid()) {
        qCWarning(lcConnection) << "not writing through the symbolic link" << path << "into a folder of another user";
        return {path, failure(FileError::Step::ForeignLinkTarget, path, EPERM)};
    }
    return {target, std::nullopt};
}

std::optional<FileError> ensureFolder(const QString &path)
{
    // Resolving "." and ".." first leaves only real names to create: "/a/b/../c" visits "/a", then
    // "/a/c". The root has no parts and succeeds at once.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0700) == 0) {
            // mkdir's mode passes through the umask, which can only take bits
            // away; set it exactly so a strange umask cannot lock the owner out.
            if (::chmod(native.constData(), 0700) != 0)
                return failure(FileError::Step::CreateFolder, current, errno);
            continue;
        }
        if (errno != EEXIST)
            return failure(FileError::Step::CreateFolder, current, errno);
        struct stat info = {};
        // stat follows links, so a symbolic link to a folder is accepted as a parent.
        if (::stat(native.constData(), &info) != 0)
            return failure(FileError::Step::CreateFolder, current, errno);
        // ENOTDIR is given explicitly because errno still holds EEXIST from mkdir.
        if (!S_ISDIR(info.st_mode))
            return failure(FileError::Step::CreateFolder, current, ENOTDIR);
    }
    return std::nullopt;
}

std::optional<FileError> write(const QString &path, const QByteArray &bytes)
{
    // The link must be resolved before anything else, since renaming over `path` itself would
    // replace the link.
    const Destination destination = AtomicFile::destination(path);
    if (destination.error)
        return destination.error;
    const QFileInfo info(destination.path);
    const QString folder = info.absolutePath();
    if (auto error = ensureFolder(folder))
        return error;

    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    // mkostemp overwrites the six X's in place, so afterwards this array holds the real name that
    // unlink and rename need.
    QByteArray temporary = QFile::encodeName(folder + u"/."_s + info.fileName() + u".XXXXXX"_s);

    // mkostemp creates the file exclusively with mode 0600: the content is
    // never readable by anyone else, not even for a moment.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(FileError::Step::Write, path, errno);

    // `code` is taken by value, so errno is captured before close and unlink can change it.
    const auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(FileError::Step::Write, path, code);
    };

    if (::fchmod(fd, 0600) != 0)
        return abandon(errno);
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return abandon(errno);
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0)
        return abandon(errno);
    // A delayed write error may surface only here. `abandon` is not used from this point on
    // because it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failure(FileError::Step::Write, path, code);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failure(FileError::Step::Write, path, code);
    }

    // The rename is durable only once the folder's entry is on disk. The new
    // content is in place whatever happens here, so a failure is only logged.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0)
        qCWarning(lcConnection) << "could not sync the folder" << folder << qt_error_string(errno);
    if (folderFd >= 0)
        ::close(folderFd);
    return std::nullopt;
}

std::optional<QByteArray> read(const QString &path, qint64 maxBytes)
{
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;

    struct stat info = {};
    // Checking the open descriptor ties the result to the file being read, even if the path is
    // replaced meanwhile. A file of exactly `maxBytes` is accepted.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        closeQuietly(fd);
        return std::nullopt;
    }

    QByteArray content;
    content.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            closeQuietly(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        // The file may have grown since fstat.
        if (content.size() + count > maxBytes) {
            closeQuietly(fd);
            return std::nullopt;
        }
        content.append(buffer, count);
    }
    ::close(fd);
    // An empty file gives an empty array, which is distinct from the absent value of a failure.
    return content;
}

// unlink does not follow links: for a symbolic link the link goes and its target stays, unlike in
// write().
std::optional<FileError> remove(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return failure(FileError::Step::Remove, path, errno);
    return std::nullopt;
}

MovedAside moveAside(const QString &path)
{
    const QByteArray source = QFile::encodeName(path);
    // The stamp counts whole seconds, so two moves within one second start from the same name and
    // the second needs a suffix.
    const QString stem = path + u".invalid-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString candidate = attempt == 1 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        const QByteArray destination = QFile::encodeName(candidate);
        // With RENAME_NOREPLACE the kernel tests for an existing name and renames in one step, so
        // no file can appear in between.
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
            return {candidate, std::nullopt};
        if (errno == EEXIST)
            continue;
        // Other errors, such as a missing source, would not change with another name, so they end
        // the loop.
        if (errno != EINVAL)
            return {std::nullopt, failure(FileError::Step::KeepInvalidCopy, path, errno)};
        // A file system without RENAME_NOREPLACE: check, then rename.
        struct stat info = {};
        if (::lstat(destination.constData(), &info) == 0)
            continue;
        if (::rename(source.constData(), destination.constData()) == 0)
            return {candidate, std::nullopt};
        return {std::nullopt, failure(FileError::Step::KeepInvalidCopy, path, errno)};
    }
    return {std::nullopt, failure(FileError::Step::KeepInvalidCopy, path, EEXIST)};
}

} // namespace AtomicFile
