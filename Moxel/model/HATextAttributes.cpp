// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HATextAttributes.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

using Entry = HATextAttributes::Entry;

bool keyBefore(const Entry &entry, QStringView key)
{
    return QStringView(entry.key).compare(key) < 0;
}

bool keysInOrder(const Entry &a, const Entry &b)
{
    return keyBefore(a, b.key);
}

} // namespace

HATextAttributes::Block *HATextAttributes::Block::create(qsizetype capacity)
{
    static_assert(sizeof(Block) % alignof(Entry) == 0);
    void *memory = ::operator new(sizeof(Block) + std::size_t(capacity) * sizeof(Entry));
    return new (memory) Block;
}

HATextAttributes::Block::~Block()
{
    std::destroy_n(entries(), size);
}

void HATextAttributes::Block::operator delete(void *block)
{
    ::operator delete(block);
}

HATextAttributes::Builder::Builder(qsizetype capacity) : m_capacity(capacity)
{
    if (capacity > 0)
        m_block = QExplicitlySharedDataPointer<Block>(Block::create(capacity));
}

void HATextAttributes::Builder::append(QString key, QString value)
{
    Q_ASSERT(m_block && m_block->size < m_capacity);
    if (!m_block || m_block->size >= m_capacity)
        return; // beyond the capacity asked for: never past the block's end
    new (m_block->entries() + m_block->size) Entry{std::move(key), std::move(value)};
    ++m_block->size;
}

HATextAttributes HATextAttributes::Builder::finish()
{
    if (!m_block || m_block->size == 0)
        return {};
    Entry *first = m_block->entries();
    Entry *last = first + m_block->size;
    // Pairs read from a JSON object come in key order already.
    if (!std::is_sorted(first, last, keysInOrder)) {
        std::stable_sort(first, last, keysInOrder);
        // Of a run of one key keep the last value, given last.
        Entry *kept = first;
        for (Entry *it = first + 1; it != last; ++it) {
            if (it->key == kept->key)
                *kept = std::move(*it);
            else if (++kept != it)
                *kept = std::move(*it);
        }
        const auto size = qsizetype(kept + 1 - first);
        std::destroy(first + size, last);
        m_block->size = size;
    }
    return HATextAttributes(std::move(m_block));
}

HATextAttributes::HATextAttributes(std::initializer_list<Entry> entries)
{
    Builder builder(qsizetype(entries.size()));
    for (const Entry &entry : entries)
        builder.append(entry.key, entry.value);
    *this = builder.finish();
}

const QString *HATextAttributes::find(QStringView key) const
{
    const Entry *it = std::lower_bound(begin(), end(), key, keyBefore);
    return it != end() && it->key == key ? &it->value : nullptr;
}

QString HATextAttributes::value(QStringView key) const
{
    const QString *found = find(key);
    return found ? *found : QString();
}

void HATextAttributes::insert(const QString &key, const QString &value)
{
    Builder builder(size() + 1);
    for (const Entry &entry : *this)
        builder.append(entry.key, entry.value);
    builder.append(key, value);
    *this = builder.finish();
}

bool operator==(const HATextAttributes &a, const HATextAttributes &b)
{
    return a.m_block == b.m_block || std::equal(a.begin(), a.end(), b.begin(), b.end());
}
