// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/UpdateArchive.h"

#include "model/L10n.h"

#include <QFile>
#include <QList>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t blockSize = 256 * 1024;

AppUpdaterError unsafePaths()
{
    return AppUpdaterError::unarchiveFailed(u"Unsafe archive paths"_s);
}

AppUpdaterError tooLarge()
{
    return AppUpdaterError::unarchiveFailed(u"Expanded archive exceeds limit"_s);
}

AppUpdaterError readerError(archive *reader)
{
    const char *text = archive_error_string(reader);
    return AppUpdaterError::unarchiveFailed(L10n::t(u"leitor de arquivos: "_s, u"archive reader: "_s) +
                                            (text ? QString::fromUtf8(text) : u"unreadable archive"_s));
}

struct ReaderDeleter {
    void operator()(archive *reader) const { archive_read_free(reader); }
};

struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value = -1) : fd(value) { }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

// The entry's path as its pieces, or nothing when the path is unsafe:
// absolute, with a backslash, a control character, a "." or ".." piece, or
// outside the bundle's folder.
std::optional<QStringList> safePieces(const char *utf8)
{
    if (!utf8 || !*utf8)
        return std::nullopt;
    const QByteArray bytes(utf8);
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
            return std::nullopt;
    }
    const QString path = QString::fromUtf8(bytes);
    if (path.toUtf8() != bytes || path.startsWith(u'/'))
        return std::nullopt;
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (piece == u".."_s || piece == u"."_s)
            return std::nullopt;
    }
    if (!path.startsWith(u"Moxel.app/"_s) && !path.startsWith(u"__MACOSX/"_s))
        return std::nullopt;
    return pieces;
}

// What the entry is, or why it is refused.
std::optional<AppUpdaterError> refusedKind(archive_entry *entry)
{
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFLNK || archive_entry_symlink(entry))
        return AppUpdaterError::unarchiveFailed(u"Archive contains symbolic links"_s);
    if (archive_entry_hardlink(entry))
        return AppUpdaterError::unarchiveFailed(
            L10n::t(u"O arquivo contém links físicos"_s, u"Archive contains hard links"_s));
    if (type != AE_IFREG && type != AE_IFDIR)
        return AppUpdaterError::unarchiveFailed(
            L10n::t(u"O arquivo contém arquivos especiais"_s, u"Archive contains special files"_s));
    if (archive_entry_perm(entry) & (S_ISUID | S_ISGID))
        return AppUpdaterError::unarchiveFailed(
            L10n::t(u"O arquivo contém arquivos setuid ou setgid"_s, u"Archive contains setuid or setgid files"_s));
    return std::nullopt;
}

// Writes the entries it is given below one folder, each step relative to a
// descriptor, and gives folders their modes once everything is in.
class Unpacker
{
public:
    explicit Unpacker(int root) : m_root(root) { }

    // Opens (making when missing) the folders of `pieces` up to `count`.
    UpdateResult<int> openFolder(const QStringList &pieces, qsizetype count)
    {
        int fd = dup(m_root);
        QString relative;
        for (qsizetype i = 0; i < count; ++i) {
            const QByteArray name = QFile::encodeName(pieces.at(i));
            relative += (i ? u"/"_s : QString()) + pieces.at(i);
            if (mkdirat(fd, name.constData(), 0700) == 0)
                m_folders.append({relative, 0755});
            else if (errno != EEXIST)
                return failWith(fd);
            const int next = openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            close(fd);
            if (next < 0)
                return AppUpdaterError::systemErrno(errno);
            fd = next;
        }
        return fd;
    }

    void setFolderMode(const QString &relative, mode_t mode)
    {
        for (Folder &folder : m_folders) {
            if (folder.path == relative)
                folder.mode = mode;
        }
    }

    // Folders get their own modes last, deepest first, so a read-only folder
    // is filled before it is closed.
    UpdateResult<void> finish()
    {
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it) {
            if (fchmodat(m_root, QFile::encodeName(it->path).constData(), it->mode & 0777, 0) != 0)
                return AppUpdaterError::systemErrno(errno);
        }
        return {};
    }

private:
    static AppUpdaterError failWith(int fd)
    {
        const int error = errno;
        close(fd);
        return AppUpdaterError::systemErrno(error);
    }

    struct Folder {
        QString path;
        mode_t mode;
    };
    int m_root;
    QList<Folder> m_folders;
};

UpdateResult<void> writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return AppUpdaterError::systemErrno(errno);
        }
        data += written;
        size -= size_t(written);
    }
    return {};
}

quint32 le32(const QByteArray &data, qsizetype at)
{
    return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 | quint32(quint8(data[at + 2])) << 16 |
           quint32(quint8(data[at + 3])) << 24;
}

quint16 le16(const QByteArray &data, qsizetype at)
{
    return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8);
}

// The zip reader turns an entry stored as a FIFO into a plain file, so the
// Unix types of the central directory are read here as well: any type that
// is not a plain file, folder or link refuses the archive. A directory that
// cannot be found is left to the reader, which then fails on its own.
std::optional<AppUpdaterError> declaredSpecialFiles(const QString &archivePath)
{
    constexpr qint64 endRecordSize = 22;
    constexpr qint64 maxCommentSize = 65'535;
    constexpr qint64 maxDirectorySize = 64 * 1024 * 1024;
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() < endRecordSize)
        return std::nullopt;
    const qint64 tailStart = std::max<qint64>(0, file.size() - endRecordSize - maxCommentSize);
    if (!file.seek(tailStart))
        return std::nullopt;
    const QByteArray tail = file.readAll();
    const qsizetype end = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (end < 0 || end + endRecordSize > tail.size())
        return std::nullopt;
    const quint32 directorySize = le32(tail, end + 12);
    const quint32 directoryOffset = le32(tail, end + 16);
    if (directorySize > maxDirectorySize || !file.seek(directoryOffset))
        return std::nullopt;
    const QByteArray directory = file.read(directorySize);
    qsizetype at = 0;
    while (at + 46 <= directory.size() && le32(directory, at) == 0x02014b50) {
        const int system = le16(directory, at + 4) >> 8;
        const quint32 mode = le32(directory, at + 38) >> 16;
        if (system == 3) {
            const quint32 type = mode & S_IFMT;
            if (type == S_IFLNK)
                return AppUpdaterError::unarchiveFailed(u"Archive contains symbolic links"_s);
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return AppUpdaterError::unarchiveFailed(
                    L10n::t(u"O arquivo contém arquivos especiais"_s, u"Archive contains special files"_s));
        }
        at += 46 + le16(directory, at + 28) + le16(directory, at + 30) + le16(directory, at + 32);
    }
    return std::nullopt;
}

// One pass over the archive. With an unpacker every accepted entry is
// written; without one the content is only counted.
UpdateResult<void> readArchive(const QString &archivePath, const UpdateArchive::Limits &limits, Unpacker *unpacker)
{
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    archive_read_support_filter_none(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), blockSize) != ARCHIVE_OK)
        return readerError(reader.get());

    std::unique_ptr<char[]> buffer(new char[blockSize]);
    QSet<QString> names;
    qint64 total = 0;
    int entries = 0;
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return readerError(reader.get());
        if (++entries >= limits.maxEntries)
            return unsafePaths();
        if (auto refused = refusedKind(entry))
            return *refused;
        const std::optional<QStringList> pieces = safePieces(archive_entry_pathname_utf8(entry));
        if (!pieces)
            return unsafePaths();
        const QString name = pieces->join(u'/');
        if (names.contains(name))
            return AppUpdaterError::unarchiveFailed(
                L10n::t(u"O arquivo contém nomes repetidos"_s, u"Archive contains duplicate names"_s));
        names.insert(name);

        const bool isFolder = archive_entry_filetype(entry) == AE_IFDIR;
        const bool write = unpacker && !name.startsWith(u"__MACOSX"_s);
        Descriptor file;
        if (write) {
            const qsizetype parents = isFolder ? pieces->size() : pieces->size() - 1;
            UpdateResult<int> folder = unpacker->openFolder(*pieces, parents);
            if (!folder)
                return folder.error();
            Descriptor parent(folder.value());
            if (isFolder) {
                unpacker->setFolderMode(name, archive_entry_perm(entry) & 0777);
            } else {
                file.fd = openat(parent.fd, QFile::encodeName(pieces->last()).constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                if (file.fd < 0)
                    return AppUpdaterError::systemErrno(errno);
            }
        }

        // The content is counted as it comes out, whatever the entry says
        // its size is.
        for (;;) {
            const la_ssize_t read = archive_read_data(reader.get(), buffer.get(), blockSize);
            if (read < 0)
                return readerError(reader.get());
            if (read == 0)
                break;
            total += read;
            if (total > limits.maxExpandedBytes)
                return tooLarge();
            if (file.fd >= 0) {
                if (auto written = writeAll(file.fd, buffer.get(), size_t(read)); !written)
                    return written;
            }
        }
        if (file.fd >= 0 && fchmod(file.fd, archive_entry_perm(entry) & 0777) != 0)
            return AppUpdaterError::systemErrno(errno);
    }
    if (entries == 0)
        return unsafePaths();
    return unpacker ? unpacker->finish() : UpdateResult<void>();
}

} // namespace

namespace UpdateArchive {

UpdateResult<void> inspect(const QString &archivePath, const Limits &limits)
{
    if (auto special = declaredSpecialFiles(archivePath))
        return *special;
    return readArchive(archivePath, limits, nullptr);
}

UpdateResult<void> extract(const QString &archivePath, const QString &destination, const Limits &limits)
{
    Descriptor root(open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.fd < 0)
        return AppUpdaterError::systemErrno(errno);
    if (auto special = declaredSpecialFiles(archivePath))
        return *special;
    Unpacker unpacker(root.fd);
    return readArchive(archivePath, limits, &unpacker);
}

} // namespace UpdateArchive
