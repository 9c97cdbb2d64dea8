// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// Memory of its own for one large piece of bytes written front to back,
// such as an inflated server answer. Only address space is taken at first:
// a page is mapped in when first written, and all of it goes back to the
// system when the buffer goes, whatever the heap does. From 2 MB on it is
// mapped in 2 MB pages where the system offers them (transparent huge pages
// on request): one page fault where small pages take 512, and on a virtual
// machine each small page's first write costs 5-15 µs. Move-only.
class MappedBuffer
{
public:
    MappedBuffer() = default;
    // Room for `capacity` bytes, of which about `expected` will be written:
    // those are mapped in at once. Null when the system gives no address
    // space.
    MappedBuffer(qsizetype capacity, qsizetype expected);
    MappedBuffer(MappedBuffer &&other) noexcept;
    MappedBuffer &operator=(MappedBuffer &&other) noexcept;
    MappedBuffer(const MappedBuffer &) = delete;
    MappedBuffer &operator=(const MappedBuffer &) = delete;
    ~MappedBuffer();

    [[nodiscard]] bool isNull() const { return m_data == nullptr; }
    [[nodiscard]] char *data() { return m_data; }
    [[nodiscard]] const char *constData() const { return m_data; }
    [[nodiscard]] qsizetype capacity() const { return m_capacity; }
    // The bytes written, from the start.
    [[nodiscard]] qsizetype size() const { return m_size; }
    // Sets how many bytes were written, and gives back the address space
    // (and any page mapped in) past them.
    void finish(qsizetype size);
    // The bytes written, read in place: valid while this buffer lives.
    [[nodiscard]] QByteArray bytes() const { return QByteArray::fromRawData(m_data, m_size); }

private:
    void release();

    char *m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
    size_t m_mapped = 0; // bytes mapped from m_data
    bool m_largePages = false; // asked for
};
