// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <optional>

// How one entry is stored.
struct ZipEntryOptions {
    bool deflate = true;
    // written in the headers in place of the real uncompressed size
    std::optional<quint32> declaredSize;
};

// Writes a zip archive entry by entry, streaming each file's content through
// deflate, with Unix modes in the entries. It writes exactly what it is told,
// so the tests also make archives no honest tool would: links, special
// files, setuid bits, hostile names and sizes that lie.
//
// The archive appears at its path only when close() has written all of it;
// until then (and for good after a failure) an earlier file there stays.
// After the first failure nothing more is written, every call fails and
// errorString() says what failed.
class ZipWriter
{
public:
    // Gives the next piece of content; an empty piece ends it.
    using Source = std::function<QByteArray()>;

    using Options = ZipEntryOptions;

    explicit ZipWriter(const QString &path);
    [[nodiscard]] bool open();

    // `mode` carries the type bits (S_IFREG, S_IFDIR, S_IFLNK, ...) and the
    // permissions, as stored in the entry.
    bool add(const QString &name, quint32 mode, const Source &source, const Options &options);
    bool addFolder(const QString &name, quint32 permissions = 0755);
    bool addBytes(const QString &name, const QByteArray &content, quint32 permissions = 0644,
                  const Options &options = {});
    bool addFile(const QString &name, const QString &sourcePath, quint32 permissions);
    bool addSymlink(const QString &name, const QByteArray &target);

    // Writes the central directory and puts the archive in place.
    [[nodiscard]] bool close();

    // The first failure, with the file it met and the system's reason;
    // empty while all is well.
    [[nodiscard]] const QString &errorString() const { return m_error; }

    // A source of `count` zero bytes, made a megabyte at a time.
    [[nodiscard]] static Source zeros(qint64 count);

private:
    struct Central {
        QByteArray name;
        quint32 mode;
        quint16 method;
        quint32 crc;
        quint32 compressedSize;
        quint32 declaredSize;
        quint32 offset;
    };
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool fail(const QString &error);

    QString m_path;
    QSaveFile m_file;
    QList<Central> m_entries;
    QString m_error;
};
