// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// A list model over values identified by their `id` text, with an index from
// id to row. It changes its views as little as possible: an edited value
// changes its row only (with the roles that changed), a new value inserts a
// row, a removed value removes one, a whole new list whose ids are the same
// in the same order changes only the rows that differ, the same ids in
// another order move rows, and only a list with another set of ids resets.
//
// Subclasses give the roles and say which of them differ between two values.
template <typename Item> class KeyedListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    [[nodiscard]] const QList<Item> &items() const { return m_items; }
    [[nodiscard]] qsizetype size() const { return m_items.size(); }

    // The row of the value with this id. The index is checked against the
    // list itself: an entry that no longer names the value at its row (a
    // stale index) gives nothing rather than another value. When two values
    // share an id, the later row.
    [[nodiscard]] std::optional<qsizetype> rowOf(const QString &id) const
    {
        const auto it = m_index.constFind(id);
        if (it == m_index.cend())
            return std::nullopt;
        const qsizetype row = it.value();
        if (row < 0 || row >= m_items.size() || m_items.at(row).id != id)
            return std::nullopt;
        return row;
    }

    [[nodiscard]] const Item *find(const QString &id) const
    {
        const std::optional<qsizetype> row = rowOf(id);
        return row ? &m_items.at(*row) : nullptr;
    }

    // Grows with every change of the list or of one of its values.
    [[nodiscard]] quint64 version() const { return m_version; }

protected:
    // The roles whose data differ between two values of the same id.
    [[nodiscard]] virtual QList<int> changedRoles(const Item &before, const Item &after) const = 0;

    // Replaces the whole list (see the class comment). True when anything
    // changed. The list it replaced goes to `replaced` when given, so that a
    // large one can be freed elsewhere.
    bool publish(QList<Item> items, QList<Item> *replaced = nullptr)
    {
        QList<Item> previous;
        bool changed = true;
        if (sameIdsInOrder(items)) {
            changed = updateRowsInPlace(items);
            previous = changed ? std::exchange(m_items, std::move(items)) : std::move(items);
            if (changed)
                emitRuns();
        } else if (sameIdSet(items)) {
            previous = reorder(std::move(items));
        } else {
            beginResetModel();
            previous = std::exchange(m_items, std::move(items));
            rebuildIndex();
            ++m_version;
            endResetModel();
        }
        if (replaced)
            *replaced = std::move(previous);
        return changed;
    }

    // Replaces the value at `row` (same id). True when it differed.
    bool replaceAt(qsizetype row, Item item)
    {
        Item &current = m_items[row];
        if (current == item)
            return false;
        const QList<int> roles = changedRoles(current, item);
        current = std::move(item);
        ++m_version;
        const QModelIndex at = index(int(row));
        Q_EMIT dataChanged(at, at, roles);
        return true;
    }

    void appendItems(QList<Item> items)
    {
        if (items.isEmpty())
            return;
        const qsizetype first = m_items.size();
        beginInsertRows({}, int(first), int(first + items.size() - 1));
        for (Item &item : items) {
            m_index.insert(item.id, m_items.size());
            m_items.append(std::move(item));
        }
        ++m_version;
        endInsertRows();
    }

    // Removes every value with this id; returns how many.
    qsizetype removeId(const QString &id)
    {
        qsizetype removed = 0;
        for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
            if (m_items.at(row).id != id)
                continue;
            beginRemoveRows({}, int(row), int(row));
            m_items.removeAt(row);
            endRemoveRows();
            ++removed;
        }
        if (removed > 0) {
            rebuildIndex();
            ++m_version;
        }
        return removed;
    }

    // dataChanged over every row for these roles, e.g. texts after a language change.
    void touchAllRows(const QList<int> &roles)
    {
        if (!m_items.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_items.size() - 1)), roles);
    }

    void touchRow(const QString &id, const QList<int> &roles)
    {
        if (const std::optional<qsizetype> row = rowOf(id)) {
            const QModelIndex at = index(int(*row));
            Q_EMIT dataChanged(at, at, roles);
        }
    }

    Item &itemAt(qsizetype row) { return m_items[row]; }
    void bumpVersion() { ++m_version; }

private:
    void rebuildIndex()
    {
        m_index.clear();
        m_index.reserve(m_items.size());
        for (qsizetype row = 0; row < m_items.size(); ++row)
            m_index.insert(m_items.at(row).id, row); // a later row wins
    }

    [[nodiscard]] bool sameIdsInOrder(const QList<Item> &items) const
    {
        if (items.size() != m_items.size())
            return false;
        for (qsizetype row = 0; row < items.size(); ++row) {
            if (items.at(row).id != m_items.at(row).id)
                return false;
        }
        return true;
    }

    [[nodiscard]] bool sameIdSet(const QList<Item> &items) const
    {
        if (items.size() != m_items.size() || m_index.size() != m_items.size())
            return false; // a list with a repeated id is simply reset
        QSet<QString> seen;
        seen.reserve(items.size());
        for (const Item &item : items) {
            if (!m_index.contains(item.id) || seen.contains(item.id))
                return false;
            seen.insert(item.id);
        }
        return true;
    }

    // Same ids, same order: finds the runs of changed rows, each announced
    // with one dataChanged by emitRuns() once the new list is in place.
    bool updateRowsInPlace(const QList<Item> &items)
    {
        QList<Run> &runs = m_runs;
        runs.clear();
        for (qsizetype row = 0; row < items.size(); ++row) {
            if (m_items.at(row) == items.at(row))
                continue;
            const QList<int> roles = changedRoles(m_items.at(row), items.at(row));
            if (!runs.isEmpty() && runs.last().last == row - 1) {
                runs.last().last = row;
                for (int role : roles) {
                    if (!runs.last().roles.contains(role))
                        runs.last().roles.append(role);
                }
            } else {
                runs.append({row, row, roles});
            }
        }
        return !runs.isEmpty();
    }

    void emitRuns()
    {
        ++m_version;
        const QList<Run> runs = std::exchange(m_runs, {});
        for (const Run &run : runs)
            Q_EMIT dataChanged(index(int(run.first)), index(int(run.last)), run.roles);
    }

    // Same ids in another order: the rows move (a layout change), then the
    // values that also changed announce it.
    QList<Item> reorder(QList<Item> items)
    {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<Item> before = std::exchange(m_items, std::move(items));
        const QHash<QString, qsizetype> oldIndex = std::exchange(m_index, {});
        rebuildIndex();
        const QModelIndexList persistent = persistentIndexList();
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (const QModelIndex &old : persistent)
            moved.append(index(int(m_index.value(before.at(old.row()).id)), old.column()));
        changePersistentIndexList(persistent, moved);
        ++m_version;
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);

        for (qsizetype row = 0; row < m_items.size(); ++row) {
            const Item &previous = before.at(oldIndex.value(m_items.at(row).id));
            if (!(previous == m_items.at(row))) {
                const QModelIndex at = index(int(row));
                Q_EMIT dataChanged(at, at, changedRoles(previous, m_items.at(row)));
            }
        }
        return before;
    }

    struct Run {
        qsizetype first;
        qsizetype last;
        QList<int> roles;
    };

    QList<Item> m_items;
    QHash<QString, qsizetype> m_index;
    QList<Run> m_runs; // found by updateRowsInPlace(), announced by emitRuns()
    quint64 m_version = 0;
};
