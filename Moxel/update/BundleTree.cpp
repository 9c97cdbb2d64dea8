// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/BundleTree.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype chunkSize = 1'048'576;

struct Entry {
    QByteArray path; // relative, "/"-joined, as bytes
    bool isFolder = false;
};

// Lists every entry under `folder` (relative path `prefix`) with lstat;
// refuses anything that is not a plain folder or file.
UpdateResult<void> list(const QByteArray &root, const QByteArray &prefix, QList<Entry> &entries,
                        const QByteArray &skipTopLevel)
{
    const QByteArray folder = prefix.isEmpty() ? root : root + '/' + prefix;
    std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(folder.constData()), closedir);
    if (!dir)
        return AppUpdaterError::systemErrno(errno);
    while (dirent *item = readdir(dir.get())) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        const QByteArray relative = prefix.isEmpty() ? QByteArray(item->d_name) : prefix + '/' + item->d_name;
        if (prefix.isEmpty() && !skipTopLevel.isEmpty() && relative == skipTopLevel)
            continue;
        struct stat info {
        };
        if (lstat((root + '/' + relative).constData(), &info) != 0)
            return AppUpdaterError::systemErrno(errno);
        if ((!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) || (info.st_mode & (S_ISUID | S_ISGID)))
            return AppUpdaterError::invalidUpdateSignature();
        entries.append({relative, S_ISDIR(info.st_mode)});
        if (entries.size() >= BundleTree::maxEntries)
            return AppUpdaterError::invalidUpdateSignature();
        if (S_ISDIR(info.st_mode)) {
            if (auto listed = list(root, relative, entries, skipTopLevel); !listed)
                return listed;
        }
    }
    return {};
}

void addRecord(QCryptographicHash &hash, const QByteArray &path, mode_t permissions, char kind, qint64 size)
{
    hash.addData(path);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArray::number(uint(permissions)));
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArrayView(&kind, 1));
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArray::number(size));
    hash.addData(QByteArrayView("\0", 1));
}

} // namespace

namespace BundleTree {

UpdateResult<QByteArray> digest(const QString &root, const QString &skipTopLevel)
{
    const QByteArray base = QFile::encodeName(root);
    QList<Entry> entries;
    if (auto listed = list(base, {}, entries, QFile::encodeName(skipTopLevel)); !listed)
        return listed.error();
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.path < b.path; });

    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    qint64 total = 0;
    for (const Entry &entry : std::as_const(entries)) {
        const QByteArray full = base + '/' + entry.path;
        const int fd = open(full.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (entry.isFolder ? O_DIRECTORY : 0));
        if (fd < 0)
            return AppUpdaterError::systemErrno(errno);
        struct stat info {
        };
        // The descriptor's own status: what is read is what is described.
        if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) != entry.isFolder ||
            (!entry.isFolder && !S_ISREG(info.st_mode)) || (info.st_mode & (S_ISUID | S_ISGID))) {
            close(fd);
            return AppUpdaterError::invalidUpdateSignature();
        }
        addRecord(hash, entry.path, info.st_mode & 07777, entry.isFolder ? 'D' : 'F',
                  entry.isFolder ? 0 : qint64(info.st_size));
        if (!entry.isFolder) {
            for (;;) {
                const ssize_t read = ::read(fd, chunk.data(), size_t(chunk.size()));
                if (read < 0 && errno == EINTR)
                    continue;
                if (read < 0) {
                    const int error = errno;
                    close(fd);
                    return AppUpdaterError::systemErrno(error);
                }
                if (read == 0)
                    break;
                total += read;
                if (total > maxContentBytes) {
                    close(fd);
                    return AppUpdaterError::invalidUpdateSignature();
                }
                hash.addData(QByteArrayView(chunk.constData(), read));
            }
        }
        close(fd);
    }
    return hash.result();
}

} // namespace BundleTree
