// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reading/MappedBuffer.h"

#include "reading/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

// The size of a transparent huge page on x86-64 and arm64 (4 KB base
// pages); where the system uses another, the advice is only a hint.
constexpr uintptr_t kLargePage = 2 * 1024 * 1024;

uintptr_t roundUp(uintptr_t value, uintptr_t to)
{
    return (value + to - 1) & ~(to - 1);
}

} // namespace

MappedBuffer::MappedBuffer(qsizetype capacity, qsizetype expected)
{
    if (capacity <= 0)
        return;
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t length = roundUp(uintptr_t(capacity), page);
    // Mapped with a large page's room to spare, then cut to a start on a
    // large page's boundary: only such a range can be mapped in large pages.
    const uintptr_t reserved = length + kLargePage;
    void *mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return;
    const auto begin = uintptr_t(mapped);
    const uintptr_t aligned = roundUp(begin, kLargePage);
    if (aligned > begin)
        munmap(mapped, aligned - begin);
    if (const uintptr_t tail = begin + reserved - (aligned + length))
        munmap(reinterpret_cast<void *>(aligned + length), tail);
    const uintptr_t wanted = uintptr_t(std::max<qsizetype>(expected, 0));
    m_data = reinterpret_cast<char *>(aligned);
    m_capacity = capacity;
    m_mapped = length;
#if defined(MADV_HUGEPAGE)
    m_largePages = wanted >= kLargePage && madvise(m_data, m_mapped, MADV_HUGEPAGE) == 0;
#endif
    // What is expected to be written is mapped in at once.
    MemoryPages::populateForWriting(m_data, std::min(roundUp(wanted, page), uintptr_t(m_mapped)));
}

MappedBuffer::MappedBuffer(MappedBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)),
      m_size(std::exchange(other.m_size, 0)), m_mapped(std::exchange(other.m_mapped, 0)),
      m_largePages(std::exchange(other.m_largePages, false))
{ }

MappedBuffer &MappedBuffer::operator=(MappedBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
        m_largePages = std::exchange(other.m_largePages, false);
    }
    return *this;
}

MappedBuffer::~MappedBuffer()
{
    release();
}

void MappedBuffer::finish(qsizetype size)
{
    m_size = std::clamp<qsizetype>(size, 0, m_capacity);
    if (!m_data)
        return;
    // Kept to the end of the page the bytes end in; of the large page, as
    // cutting one in two would split it into small pages.
    const uintptr_t unit = m_largePages ? kLargePage : uintptr_t(sysconf(_SC_PAGESIZE));
    const size_t kept = std::min<size_t>(roundUp(uintptr_t(std::max<qsizetype>(m_size, 1)), unit), m_mapped);
    if (kept < m_mapped) {
        munmap(m_data + kept, m_mapped - kept);
        m_mapped = kept;
    }
    m_capacity = qsizetype(std::min<size_t>(size_t(m_capacity), m_mapped));
}

void MappedBuffer::release()
{
    if (m_data)
        munmap(m_data, m_mapped);
    m_data = nullptr;
    m_capacity = 0;
    m_size = 0;
    m_mapped = 0;
    m_largePages = false;
}
