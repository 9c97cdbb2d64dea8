// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ZipWriter.h"

#include "FileOutput.h"

#include <QFile>
#include <QtEndian>

#include <sys/stat.h>
#include <zlib.h>

namespace {

constexpr quint16 versionNeeded = 20;
constexpr quint16 madeByUnix = (3 << 8) | 20;
constexpr quint16 utf8Names = 0x0800;
constexpr quint16 dosDate = 0x0021; // 1980-01-01

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

using namespace Qt::StringLiterals;

ZipWriter::ZipWriter(const QString &path) : m_path(path), m_file(path) { }

bool ZipWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(FileOutput::failure(u"cannot write"_s, m_path, m_file.errorString()).error);
    return true;
}

bool ZipWriter::fail(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
    return false;
}

bool ZipWriter::write(const char *data, qint64 size)
{
    if (!m_error.isEmpty())
        return false;
    const FileOutput::Outcome written = FileOutput::writeAll(m_file, m_path, data, size);
    return written || fail(written.error);
}

bool ZipWriter::add(const QString &name, quint32 mode, const Source &source, const Options &options)
{
    if (!m_error.isEmpty())
        return false;
    const QByteArray encodedName = name.toUtf8();
    const quint32 offset = quint32(m_file.pos());
    const quint16 method = options.deflate ? 8 : 0;

    QByteArray header;
    put32(header, 0x04034b50);
    put16(header, versionNeeded);
    put16(header, utf8Names);
    put16(header, method);
    put16(header, 0);
    put16(header, dosDate);
    put32(header, 0); // crc, sizes: written once known
    put32(header, 0);
    put32(header, 0);
    put16(header, quint16(encodedName.size()));
    put16(header, 0);
    header.append(encodedName);
    write(header);

    quint32 crc = quint32(crc32(0, nullptr, 0));
    quint64 size = 0;
    quint64 compressed = 0;
    z_stream stream{};
    if (options.deflate)
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Only a deflated entry needs room for its output.
    QByteArray out(options.deflate ? 256 * 1024 : 0, Qt::Uninitialized);
    auto store = [&](QByteArray piece, bool last) {
        if (!options.deflate) {
            compressed += quint64(piece.size());
            write(piece);
            return;
        }
        stream.next_in = reinterpret_cast<Bytef *>(piece.data());
        stream.avail_in = uInt(piece.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const qint64 produced = out.size() - qint64(stream.avail_out);
            compressed += quint64(produced);
            write(out.constData(), produced);
        } while (stream.avail_out == 0);
    };
    if (source) {
        for (QByteArray piece = source(); !piece.isEmpty() && m_error.isEmpty(); piece = source()) {
            crc = quint32(crc32(crc, reinterpret_cast<const Bytef *>(piece.constData()), uInt(piece.size())));
            size += quint64(piece.size());
            store(piece, false);
        }
    }
    if (options.deflate) {
        store({}, true);
        deflateEnd(&stream);
    }

    const quint32 declared = options.declaredSize.value_or(quint32(size));
    const qint64 end = m_file.pos();
    QByteArray sizes;
    put32(sizes, crc);
    put32(sizes, quint32(compressed));
    put32(sizes, declared);
    if (m_error.isEmpty() && !m_file.seek(offset + 14))
        fail(FileOutput::failure(u"cannot write"_s, m_path, m_file.errorString()).error);
    write(sizes);
    if (m_error.isEmpty() && !m_file.seek(end))
        fail(FileOutput::failure(u"cannot write"_s, m_path, m_file.errorString()).error);
    m_entries.append({encodedName, mode, method, crc, quint32(compressed), declared, offset});
    return m_error.isEmpty();
}

bool ZipWriter::addFolder(const QString &name, quint32 permissions)
{
    return add(name.endsWith(u'/') ? name : name + u'/', S_IFDIR | permissions, {}, {false, {}});
}

bool ZipWriter::addBytes(const QString &name, const QByteArray &content, quint32 permissions, const Options &options)
{
    bool given = false;
    return add(
        name, S_IFREG | permissions,
        [&] {
            if (given)
                return QByteArray();
            given = true;
            return content;
        },
        options);
}

bool ZipWriter::addFile(const QString &name, const QString &sourcePath, quint32 permissions)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(FileOutput::failure(u"cannot read"_s, sourcePath, source.errorString()).error);
    // A failed read ends the content like its end would: told apart after.
    const bool added = add(name, S_IFREG | permissions, [&source] { return source.read(1 << 20); }, {});
    if (source.error() != QFileDevice::NoError)
        return fail(FileOutput::failure(u"cannot read"_s, sourcePath, source.errorString()).error);
    return added;
}

bool ZipWriter::addSymlink(const QString &name, const QByteArray &target)
{
    bool given = false;
    return add(name, S_IFLNK | 0777,
               [&] {
                   if (given)
                       return QByteArray();
                   given = true;
                   return target;
               },
               {false, {}});
}

bool ZipWriter::close()
{
    if (!m_error.isEmpty())
        return false; // the save file, never committed, leaves nothing
    const quint32 start = quint32(m_file.pos());
    QByteArray directory;
    for (const Central &entry : std::as_const(m_entries)) {
        put32(directory, 0x02014b50);
        put16(directory, madeByUnix);
        put16(directory, versionNeeded);
        put16(directory, utf8Names);
        put16(directory, entry.method);
        put16(directory, 0);
        put16(directory, dosDate);
        put32(directory, entry.crc);
        put32(directory, entry.compressedSize);
        put32(directory, entry.declaredSize);
        put16(directory, quint16(entry.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, entry.mode << 16);
        put32(directory, entry.offset);
        directory.append(entry.name);
    }
    const quint32 directorySize = quint32(directory.size());
    put32(directory, 0x06054b50);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, quint16(m_entries.size()));
    put16(directory, quint16(m_entries.size()));
    put32(directory, directorySize);
    put32(directory, start);
    put16(directory, 0);
    if (!write(directory))
        return false;
    const FileOutput::Outcome committed = FileOutput::commit(m_file, m_path);
    return committed || fail(committed.error);
}

ZipWriter::Source ZipWriter::zeros(qint64 count)
{
    auto left = std::make_shared<qint64>(count);
    return [left] {
        const qint64 piece = std::min<qint64>(*left, 1 << 20);
        *left -= piece;
        return QByteArray(piece, '\0');
    };
}
