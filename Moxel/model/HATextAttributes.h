// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <new>

// An entity's text attributes by key, as a device keeps them. A home holds
// thousands of devices, each with a few of these, so the pairs live in one
// block sorted by key: a pair costs its two strings and nothing more (no tree
// node, no allocation of its own), and copies of a device share the block.
// Immutable once built; insert() builds a new block.
class HATextAttributes
{
public:
    struct Entry {
        QString key;
        QString value;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

private:
    // The header of the allocation the pairs follow.
    struct Block : QSharedData {
        qsizetype size = 0;
        [[nodiscard]] static Block *create(qsizetype capacity);
        ~Block();
        static void operator delete(void *block);
        [[nodiscard]] Entry *entries() { return std::launder(reinterpret_cast<Entry *>(this + 1)); }
        [[nodiscard]] const Entry *entries() const { return std::launder(reinterpret_cast<const Entry *>(this + 1)); }
    };

    explicit HATextAttributes(QExplicitlySharedDataPointer<Block> block) : m_block(std::move(block)) { }

public:
    // Gathers the pairs of one block: at most the capacity given, in any
    // order; of a key given twice the last value holds.
    class Builder
    {
    public:
        explicit Builder(qsizetype capacity);
        void append(QString key, QString value);
        [[nodiscard]] HATextAttributes finish();

    private:
        QExplicitlySharedDataPointer<Block> m_block;
        qsizetype m_capacity = 0;
    };

    HATextAttributes() = default;
    // Pairs in any order; of a key given twice the last value holds.
    HATextAttributes(std::initializer_list<Entry> entries);

    // The value held for the key, null when there is none.
    [[nodiscard]] const QString *find(QStringView key) const;
    // The value, or a null text when the key is absent.
    [[nodiscard]] QString value(QStringView key) const;
    [[nodiscard]] bool contains(QStringView key) const { return find(key) != nullptr; }
    [[nodiscard]] qsizetype size() const { return m_block ? m_block->size : 0; }
    [[nodiscard]] bool isEmpty() const { return size() == 0; }

    // The pairs in key order.
    [[nodiscard]] const Entry *begin() const { return m_block ? m_block->entries() : nullptr; }
    [[nodiscard]] const Entry *end() const { return begin() + size(); }

    // Sets one key's value. Copies every pair: meant for building a record,
    // not for a path taken per update.
    void insert(const QString &key, const QString &value);

    friend bool operator==(const HATextAttributes &a, const HATextAttributes &b);

private:
    QExplicitlySharedDataPointer<Block> m_block; // null when there are no pairs
};
