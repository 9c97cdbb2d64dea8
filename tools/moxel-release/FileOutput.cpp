// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file's data is read and written a mebibyte at a time.
constexpr qint64 piece = 1 << 20;

} // namespace

namespace FileOutput {

Outcome failure(const QString &doing, const QString &path, const QString &reason)
{
    return {u"%1 %2: %3"_s.arg(doing, path, reason)};
}

Outcome makeFolders(const QString &path, QStringList *made)
{
    QStringList missing;
    for (QString folder = QDir::cleanPath(path); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            break;
        folder = above;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            const int error = errno;
            if (error == EEXIST && QFileInfo(folder).isDir())
                continue; // made meanwhile by someone else
            return failure(u"cannot make the folder"_s, folder, systemReason(error));
        }
        if (made)
            made->append(folder);
    }
    return {};
}

Outcome writeAll(QFileDevice &file, const QString &path, const char *data, qint64 size)
{
    // A write that fills the file system ends short without a reason; the
    // next one fails with it.
    for (qint64 done = 0; done < size;) {
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0)
            return failure(u"cannot write"_s, path, written < 0 ? file.errorString() : u"nothing was written"_s);
        done += written;
    }
    return {};
}

Outcome writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure(u"cannot write"_s, path, file.errorString());
    if (Outcome written = writeAll(file, path, content.constData(), content.size()); !written)
        return written;
    if (!file.setPermissions(permissions))
        return failure(u"cannot set the permissions of"_s, path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failure(u"cannot write"_s, path, file.errorString());
    return {};
}

Outcome copyFile(const QString &source, const QString &target)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return failure(u"cannot read"_s, source, from.errorString());
    QFile to(target);
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure(u"cannot write"_s, target, to.errorString());
    QByteArray buffer(piece, Qt::Uninitialized);
    for (;;) {
        const qint64 read = from.read(buffer.data(), buffer.size());
        if (read < 0)
            return failure(u"cannot read"_s, source, from.errorString());
        if (read == 0)
            break;
        if (Outcome written = writeAll(to, target, buffer.constData(), read); !written)
            return written;
    }
    if (!to.setPermissions(from.permissions()))
        return failure(u"cannot set the permissions of"_s, target, to.errorString());
    to.close();
    if (to.error() != QFileDevice::NoError)
        return failure(u"cannot write"_s, target, to.errorString());
    return {};
}

Outcome replaceFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(u"cannot write"_s, path, file.errorString());
    if (Outcome written = writeAll(file, path, content.constData(), content.size()); !written)
        return written;
    return commit(file, path);
}

Outcome commit(QSaveFile &file, const QString &path)
{
    // QSaveFile::commit() syncs too but does not say whether that worked.
    if (fsync(file.handle()) != 0) {
        const int error = errno;
        file.cancelWriting();
        return failure(u"cannot write"_s, path, systemReason(error));
    }
    if (!file.commit())
        return failure(u"cannot write"_s, path, file.errorString());
    return {};
}

} // namespace FileOutput
