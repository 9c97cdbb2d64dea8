// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HAContentDecoder.h"

#include "reading/MemoryPages.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// Below this, a buffer's pages are few enough to fault in one by one.
constexpr qint64 kPrefaultFrom = 256 * 1024;

// Maps [begin, end) in ready for writing when it is large enough to be
// worth the call (see MemoryPages::populateForWriting).
void prefault(char *begin, char *end)
{
    if (end - begin >= kPrefaultFrom)
        MemoryPages::populateForWriting(begin, std::size_t(end - begin));
}

// How large a body will be once inflated, to size the output ahead, plus
// the byte that lets the stream end without growing it. A gzip stream ends
// with the size of what it holds (modulo 4 GB; of the last member only),
// which the sender may get wrong: taken only up to what deflate can shrink
// the body from. Compressed JSON shrinks about tenfold.
qint64 expectedSize(const QByteArray &body, int windowBits)
{
    constexpr qsizetype kGzipHeaderAndTrailer = 18;
    constexpr qint64 kMostDeflateRatio = 1032;
    if (windowBits > MAX_WBITS && body.size() >= kGzipHeaderAndTrailer) {
        const auto *end = reinterpret_cast<const uchar *>(body.constData() + body.size());
        const qint64 stated = qint64(end[-4]) | qint64(end[-3]) << 8 | qint64(end[-2]) << 16 | qint64(end[-1]) << 24;
        return std::min(stated, body.size() * kMostDeflateRatio) + 1;
    }
    return body.size() * 8;
}

// Inflating into a QByteArray that starts near the expected size and
// doubles when full.
class GrowingBytes
{
public:
    GrowingBytes(qint64 expected, qint64 capacity)
    {
        m_bytes.resize(std::min<qint64>(capacity, std::max<qint64>(4096, expected)));
        prefault(m_bytes.data(), m_bytes.data() + m_bytes.size());
    }
    [[nodiscard]] bool isNull() const { return false; }
    char *data() { return m_bytes.data(); }
    [[nodiscard]] qint64 room() const { return m_bytes.size(); }
    // Room for more, up to `capacity` in all; false when that is reached.
    bool grow(qint64 produced, qint64 capacity)
    {
        if (m_bytes.size() >= capacity)
            return false;
        m_bytes.resize(std::min<qint64>(capacity, m_bytes.size() * 2));
        prefault(m_bytes.data() + produced, m_bytes.data() + m_bytes.size());
        return true;
    }
    QByteArray finish(qint64 produced)
    {
        m_bytes.truncate(produced);
        m_bytes.squeeze();
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
};

// Inflating into memory of its own that has room for the whole capacity from
// the start.
class MappedOutput
{
public:
    MappedOutput(qint64 expected, qint64 capacity) : m_buffer(capacity, std::min(expected, capacity)) { }
    [[nodiscard]] bool isNull() const { return m_buffer.isNull(); }
    char *data() { return m_buffer.data(); }
    [[nodiscard]] qint64 room() const { return m_buffer.capacity(); }
    bool grow(qint64, qint64) { return false; }
    MappedBuffer finish(qint64 produced)
    {
        m_buffer.finish(produced);
        return std::move(m_buffer);
    }

private:
    MappedBuffer m_buffer;
};

// Inflates one zlib or gzip stream into `out`; a gzip body may hold several
// members, one after the other. The number of bytes written, or nothing
// when the body is malformed or they would pass `maxSize`.
template <typename Output>
std::optional<qint64> inflateInto(Output &out, const QByteArray &body, int windowBits, qint64 maxSize)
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
    qint64 produced = 0;
    const auto *input = reinterpret_cast<const Bytef *>(body.constData());
    qint64 remaining = body.size();
    while (true) {
        if (produced == out.room() && !out.grow(produced, capacity))
            return std::nullopt;
        const auto inChunk = uInt(std::min<qint64>(remaining, std::numeric_limits<uInt>::max()));
        const auto outChunk = uInt(std::min<qint64>(out.room() - produced, std::numeric_limits<uInt>::max()));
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
    return produced;
}

template <typename Output>
auto inflate(const QByteArray &body, int windowBits, qint64 maxSize) -> std::optional<decltype(Output(0, 0).finish(0))>
{
    Output out(expectedSize(body, windowBits), maxSize + 1);
    if (out.isNull())
        return std::nullopt; // no memory for it
    const std::optional<qint64> produced = inflateInto(out, body, windowBits, maxSize);
    if (!produced)
        return std::nullopt;
    return out.finish(*produced);
}

// The window bits that tell zlib the stream's format; nothing for a body
// that is not compressed.
std::optional<int> windowBitsOf(HAContentDecoder::Encoding encoding)
{
    switch (encoding) {
    case HAContentDecoder::Encoding::Gzip:
        return MAX_WBITS + 16;
    case HAContentDecoder::Encoding::Deflate:
        return MAX_WBITS;
    case HAContentDecoder::Encoding::Identity:
    case HAContentDecoder::Encoding::Unknown:
        break;
    }
    return std::nullopt;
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
    if (encoding == Encoding::Identity)
        return body.size() > maxSize ? std::nullopt : std::optional(body);
    const std::optional<int> windowBits = windowBitsOf(encoding);
    if (!windowBits)
        return std::nullopt;
    if (body.isEmpty())
        return body; // nothing was compressed
    return inflate<GrowingBytes>(body, *windowBits, maxSize);
}

std::optional<MappedBuffer> HAContentDecoder::inflateLarge(const QByteArray &body, Encoding encoding, qint64 maxSize)
{
    const std::optional<int> windowBits = windowBitsOf(encoding);
    if (!windowBits)
        return std::nullopt;
    if (body.isEmpty())
        return MappedBuffer(); // nothing was compressed
    return inflate<MappedOutput>(body, *windowBits, maxSize);
}
