// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reading/MappedBuffer.h"

#include <QByteArray>

#include <optional>

// Undoes the Content-Encoding of an HTTP body. The client asks for gzip
// itself, so that Qt leaves compressed bodies alone and the inflating can
// happen on the worker that parses them rather than on the main thread.
// Touches nothing but its arguments: safe on any thread.
class HAContentDecoder
{
public:
    enum class Encoding {
        Identity, // no Content-Encoding, or "identity"
        Gzip, // "gzip" or "x-gzip"
        Deflate, // "deflate": zlib format
        Unknown, // anything else: not something the client asked for
    };

    // A body as it came off the wire.
    struct Body {
        QByteArray bytes;
        Encoding encoding = Encoding::Identity;
    };

    [[nodiscard]] static Encoding encodingOf(const QByteArray &contentEncoding);
    // The body as sent before encoding, or nothing when it is malformed, in an
    // unknown encoding, or would grow past `maxSize` bytes (a compression bomb
    // is refused without ever holding more than that).
    [[nodiscard]] static std::optional<QByteArray> decode(const QByteArray &body, Encoding encoding, qint64 maxSize);
    // A gzip or deflate body inflated as decode() does, into memory of its
    // own (see MappedBuffer): for a large answer that is read in place and
    // then dropped whole. Nothing also for a body that is not compressed.
    [[nodiscard]] static std::optional<MappedBuffer> inflateLarge(const QByteArray &body, Encoding encoding,
                                                                  qint64 maxSize);
};
