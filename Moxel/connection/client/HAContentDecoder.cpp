// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HAContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Below this, a buffer's pages are few enough to fault in one by one.
constexpr qint64 kPrefaultFrom = 256 * 1024;

// Asks the system to map the whole pages of [begin, end) ready for writing
// in one call, rather than one page fault per page as inflating reaches
// each; the content is left as it is. Only a hint: without the call (before
// Linux 5.14) nothing happens.
void prefault(char *begin, char *end)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (end - begin < kPrefaultFrom)
        return;
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (uintptr_t(begin) + page - 1) & ~(page - 1);
    const uintptr_t last = uintptr_t(end) & ~(page - 1);
    if (first < last)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(end);
#endif
}

// Inflates one zlib or gzip stream; a gzip body may hold several members,
// one after the other.
std::optional<QByteArray> inflate(const QByteArray &body, int windowBits, qint64 maxSize)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    struct End {
        z_stream *stream;
        ~End() { inflateEnd(stream); }
    } end{&stream};

    // One byte more than allowed tells a body of exactly maxSize from a larger one.
    const qint64 capacity = maxSize + 1;
    QByteArray out;
    // Compressed JSON shrinks about tenfold: start near there, then double.
    out.resize(std::min<qint64>(capacity, std::max<qint64>(4096, body.size() * 8)));
    prefault(out.data(), out.data() + out.size());
    qint64 produced = 0;
    const auto *input = reinterpret_cast<const Bytef *>(body.constData());
    qint64 remaining = body.size();
    while (true) {
        if (produced == out.size()) {
            if (out.size() >= capacity)
                return std::nullopt;
            out.resize(std::min<qint64>(capacity, out.size() * 2));
            prefault(out.data() + produced, out.data() + out.size());
        }
        const auto inChunk = uInt(std::min<qint64>(remaining, std::numeric_limits<uInt>::max()));
        const auto outChunk = uInt(std::min<qint64>(out.size() - produced, std::numeric_limits<uInt>::max()));
        stream.next_in = const_cast<Bytef *>(input);
        stream.avail_in = inChunk;
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = outChunk;
        const int status = ::inflate(&stream, Z_NO_FLUSH);
        input += inChunk - stream.avail_in;
        remaining -= inChunk - stream.avail_in;
        produced += outChunk - stream.avail_out;
        if (status == Z_STREAM_END) {
            if (remaining == 0)
                break;
            // Another gzip member follows; a zlib stream has only one.
            if (windowBits <= MAX_WBITS || inflateReset(&stream) != Z_OK)
                return std::nullopt;
            continue;
        }
        if (status == Z_BUF_ERROR && stream.avail_out != 0)
            return std::nullopt; // the body ended inside the stream
        if (status != Z_OK && status != Z_BUF_ERROR)
            return std::nullopt;
        if (remaining == 0 && stream.avail_out != 0)
            return std::nullopt; // truncated: all input used, stream not ended
    }
    if (produced > maxSize)
        return std::nullopt;
    out.truncate(produced);
    out.squeeze();
    return out;
}

} // namespace

HAContentDecoder::Encoding HAContentDecoder::encodingOf(const QByteArray &contentEncoding)
{
    const QByteArray name = contentEncoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        return Encoding::Identity;
    if (name == "gzip" || name == "x-gzip")
        return Encoding::Gzip;
    if (name == "deflate")
        return Encoding::Deflate;
    return Encoding::Unknown;
}

std::optional<QByteArray> HAContentDecoder::decode(const QByteArray &body, Encoding encoding, qint64 maxSize)
{
    switch (encoding) {
    case Encoding::Identity:
        if (body.size() > maxSize)
            return std::nullopt;
        return body;
    case Encoding::Gzip:
        if (body.isEmpty())
            return body; // nothing was compressed
        return inflate(body, MAX_WBITS + 16, maxSize);
    case Encoding::Deflate:
        if (body.isEmpty())
            return body;
        return inflate(body, MAX_WBITS, maxSize);
    case Encoding::Unknown:
        break;
    }
    return std::nullopt;
}
