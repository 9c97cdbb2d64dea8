// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

// A list model over values identified by their `id` text, with an index from
// id to row. It changes its views as little as possible: an edited value
// changes its row only (with the roles that changed), a new value inserts a
// row, a removed value removes one, a whole new list whose ids are the same
// in the same order changes only the rows that differ, the same ids in
// another order move rows, and a list with another set of ids removes,
// moves and inserts rows. Only a list with a repeated id, a new list that
// keeps none of the old ids, and a long list whose rows would have to move
// among new or removed ones reset.
//
// Subclasses give the roles and say which of them differ between two values.
//
// Comparing a large new list with the current one is the costly part of a
// publication, so it can be done elsewhere: compare() works on copies (the
// current list is implicitly shared, so taking it costs nothing), and
// publish() with its result only swaps the list in and announces the
// changes, unless the list changed in the meantime.
template <typename Item> class KeyedListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // How a whole new list changes the list it was compared with.
    struct Changes {
        enum class Kind {
            InPlace, // same ids in the same order: `rows` changed
            Reorder, // same ids in another order: the rows move, then `rows` changed
            Reset, // another set of ids (or a repeated one): see restructure()
        };
        struct Row {
            qsizetype row; // in the new list
            QList<int> roles;
        };
        Kind kind = Kind::Reset;
        quint64 baseVersion = 0; // the version() of the list compared with
        QList<Row> rows; // in row order
        QHash<QString, qsizetype> index; // of the new list, unless in place
    };

    // Compares `after` with `before` (the list at version `baseVersion`);
    // `rolesOf(old, new)` gives the roles that differ between two values of
    // one id. Touches nothing but its arguments, so it may run on any thread.
    template <typename RolesOf>
    [[nodiscard]] static Changes compare(const QList<Item> &before, quint64 baseVersion, const QList<Item> &after,
                                         const RolesOf &rolesOf)
    {
        Changes changes;
        changes.baseVersion = baseVersion;
        if (sameIdsInOrder(before, after)) {
            changes.kind = Changes::Kind::InPlace;
            for (qsizetype row = 0; row < after.size(); ++row) {
                if (!(before.at(row) == after.at(row)))
                    changes.rows.append({row, rolesOf(before.at(row), after.at(row))});
            }
            return changes;
        }
        changes.index = indexOf(after);
        const QHash<QString, qsizetype> oldIndex = indexOf(before);
        if (!sameIdSet(before, oldIndex, after, changes.index))
            return changes; // a reset
        changes.kind = Changes::Kind::Reorder;
        for (qsizetype row = 0; row < after.size(); ++row) {
            const Item &previous = before.at(oldIndex.value(after.at(row).id));
            if (!(previous == after.at(row)))
                changes.rows.append({row, rolesOf(previous, after.at(row))});
        }
        return changes;
    }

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
        Changes changes = compare(m_items, m_version, items, [this](const Item &before, const Item &after) {
            return changedRoles(before, after);
        });
        return apply(std::move(items), std::move(changes), replaced);
    }

    // The same with the list already compared by compare() with this model's
    // items at `changes.baseVersion`. Only the rows edited since then, and the
    // rows of `altered` (rows of `items` changed after the comparison), are
    // compared again here; when more than single rows changed since, the
    // whole list is.
    bool publish(QList<Item> items, Changes changes, const QList<qsizetype> &altered = {},
                 QList<Item> *replaced = nullptr)
    {
        if (changes.baseVersion > m_version || changes.baseVersion < m_editsSince)
            return publish(std::move(items), replaced);
        if (changes.kind != Changes::Kind::Reset) {
            for (const auto &[version, row] : std::as_const(m_edits)) {
                if (version > changes.baseVersion)
                    recheck(changes, items, rowIn(changes, row));
            }
            for (qsizetype row : altered)
                recheck(changes, items, row);
        }
        return apply(std::move(items), std::move(changes), replaced);
    }

    // Replaces the value at `row` (same id). True when it differed.
    bool replaceAt(qsizetype row, Item item)
    {
        Item &current = m_items[row];
        if (current == item)
            return false;
        const QList<int> roles = changedRoles(current, item);
        current = std::move(item);
        changedRow(row);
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
        changedWhole();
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
            changedWhole();
        }
        return removed;
    }

    // dataChanged over every row for these roles, e.g. texts after a language
    // change. The version grows too: a comparison made before, in the other
    // language, is not trusted.
    void touchAllRows(const QList<int> &roles)
    {
        changedWhole();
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

    // For an edit in place; the version grows, as the value may change.
    Item &itemAt(qsizetype row)
    {
        changedWhole();
        return m_items[row];
    }
    void bumpVersion() { changedWhole(); }

private:
    // At most this many single-row edits are remembered for publish().
    static constexpr qsizetype kRememberedEdits = 1024;
    // Above this many rows, a new set of ids whose remaining rows change
    // their order resets: each moved row costs a pass over the list.
    static constexpr qsizetype kMaxMovingRows = 512;

    void rebuildIndex() { m_index = indexOf(m_items); }

    // A value changed in place.
    void changedRow(qsizetype row)
    {
        ++m_version;
        if (m_edits.size() == kRememberedEdits) {
            m_editsSince = m_edits.at(kRememberedEdits / 2 - 1).first;
            m_edits.remove(0, kRememberedEdits / 2);
        }
        m_edits.append({m_version, row});
    }

    // More than one value in place changed: a comparison made before is
    // done again in full.
    void changedWhole()
    {
        ++m_version;
        m_editsSince = m_version;
        m_edits.clear();
    }

    // The row in the new list of the value at `row` in this one, which has
    // the ids it had when `changes` were found.
    [[nodiscard]] qsizetype rowIn(const Changes &changes, qsizetype row) const
    {
        return changes.kind == Changes::Kind::InPlace ? row : changes.index.value(m_items.at(row).id);
    }

    // Compares the value at `row` of `items` with the current one again.
    void recheck(Changes &changes, const QList<Item> &items, qsizetype row) const
    {
        const Item &after = items.at(row);
        const Item &before = m_items.at(changes.kind == Changes::Kind::InPlace ? row : m_index.value(after.id));
        auto it = std::lower_bound(changes.rows.begin(), changes.rows.end(), row,
                                   [](const typename Changes::Row &listed, qsizetype r) { return listed.row < r; });
        const bool listed = it != changes.rows.end() && it->row == row;
        if (before == after) {
            if (listed)
                changes.rows.erase(it);
        } else if (listed) {
            it->roles = changedRoles(before, after);
        } else {
            changes.rows.insert(it, {row, changedRoles(before, after)});
        }
    }

    // From id to row; of a repeated id, the later row.
    [[nodiscard]] static QHash<QString, qsizetype> indexOf(const QList<Item> &items)
    {
        QHash<QString, qsizetype> index;
        index.reserve(items.size());
        for (qsizetype row = 0; row < items.size(); ++row)
            index.insert(items.at(row).id, row);
        return index;
    }

    [[nodiscard]] static bool sameIdsInOrder(const QList<Item> &before, const QList<Item> &after)
    {
        if (before.size() != after.size())
            return false;
        for (qsizetype row = 0; row < after.size(); ++row) {
            if (after.at(row).id != before.at(row).id)
                return false;
        }
        return true;
    }

    [[nodiscard]] static bool sameIdSet(const QList<Item> &before, const QHash<QString, qsizetype> &beforeIndex,
                                        const QList<Item> &after, const QHash<QString, qsizetype> &afterIndex)
    {
        // A list with a repeated id is simply reset.
        if (after.size() != before.size() || beforeIndex.size() != before.size() || afterIndex.size() != after.size())
            return false;
        for (const Item &item : after) {
            if (!beforeIndex.contains(item.id))
                return false;
        }
        return true;
    }

    bool apply(QList<Item> items, Changes changes, QList<Item> *replaced)
    {
        QList<Item> previous;
        bool changed = true;
        switch (changes.kind) {
        case Changes::Kind::InPlace:
            changed = !changes.rows.isEmpty();
            previous = changed ? std::exchange(m_items, std::move(items)) : std::move(items);
            if (changed)
                emitRuns(changes.rows);
            break;
        case Changes::Kind::Reorder:
            previous = reorder(std::move(items), std::move(changes));
            break;
        case Changes::Kind::Reset:
            if (restructure(items, changes.index, previous))
                break;
            beginResetModel();
            previous = std::exchange(m_items, std::move(items));
            m_index = std::move(changes.index);
            changedWhole();
            endResetModel();
            break;
        }
        if (replaced)
            *replaced = std::move(previous);
        return changed;
    }

    // Another set of ids: the rows whose ids are gone are removed, the rows
    // that stay move to where the new list has them and the new ones are
    // inserted, so views keep what they built for the rows that stay; then
    // the rows that stayed and changed announce it. False, with nothing
    // done, when a reset is due instead (see the class comment).
    bool restructure(QList<Item> &items, QHash<QString, qsizetype> &index, QList<Item> &previous)
    {
        const QHash<QString, qsizetype> oldIndex = indexOf(m_items);
        if (index.size() != items.size() || oldIndex.size() != m_items.size())
            return false;
        qsizetype kept = 0;
        bool inOrder = true;
        qsizetype lastRow = -1;
        for (const Item &item : std::as_const(m_items)) {
            const auto it = index.constFind(item.id);
            if (it == index.cend())
                continue;
            ++kept;
            inOrder = inOrder && it.value() > lastRow;
            lastRow = it.value();
        }
        if (kept == 0 || (!inOrder && m_items.size() > kMaxMovingRows))
            return false;

        for (qsizetype last = m_items.size() - 1; last >= 0; --last) {
            if (index.contains(m_items.at(last).id))
                continue;
            qsizetype first = last;
            while (first > 0 && !index.contains(m_items.at(first - 1).id))
                --first;
            beginRemoveRows({}, int(first), int(last));
            m_items.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
        // The rows before `row` hold the ids of the new list's first rows.
        qsizetype row = 0;
        while (row < items.size()) {
            const QString &id = items.at(row).id;
            if (row < m_items.size() && m_items.at(row).id == id) {
                ++row;
            } else if (oldIndex.contains(id)) {
                qsizetype from = row + 1;
                while (m_items.at(from).id != id)
                    ++from;
                beginMoveRows({}, int(from), int(from), {}, int(row));
                m_items.move(from, row);
                endMoveRows();
                ++row;
            } else {
                qsizetype end = row + 1;
                while (end < items.size() && !oldIndex.contains(items.at(end).id))
                    ++end;
                beginInsertRows({}, int(row), int(end - 1));
                QList<Item> joined;
                joined.reserve(m_items.size() + end - row);
                joined.append(m_items.first(row));
                joined.append(items.sliced(row, end - row));
                joined.append(m_items.sliced(row));
                m_items = std::move(joined);
                endInsertRows();
                row = end;
            }
        }

        QList<Item> before = std::exchange(m_items, std::move(items));
        m_index = std::move(index);
        changedWhole();
        for (row = 0; row < m_items.size(); ++row) {
            if (before.at(row) == m_items.at(row))
                continue;
            const QModelIndex at = this->index(int(row));
            Q_EMIT dataChanged(at, at, changedRoles(before.at(row), m_items.at(row)));
        }
        previous = std::move(before);
        return true;
    }

    // Same ids, same order: the new list is in place; each run of changed
    // rows is announced with one dataChanged carrying the roles that changed
    // in any of its rows.
    void emitRuns(const QList<typename Changes::Row> &rows)
    {
        changedWhole();
        qsizetype first = 0;
        while (first < rows.size()) {
            qsizetype last = first;
            QList<int> roles = rows.at(first).roles;
            while (last + 1 < rows.size() && rows.at(last + 1).row == rows.at(last).row + 1) {
                ++last;
                for (int role : rows.at(last).roles) {
                    if (!roles.contains(role))
                        roles.append(role);
                }
            }
            Q_EMIT dataChanged(index(int(rows.at(first).row)), index(int(rows.at(last).row)), roles);
            first = last + 1;
        }
    }

    // Same ids in another order: the rows move (a layout change), then the
    // values that also changed announce it.
    QList<Item> reorder(QList<Item> items, Changes changes)
    {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<Item> before = std::exchange(m_items, std::move(items));
        m_index = std::move(changes.index);
        const QModelIndexList persistent = persistentIndexList();
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (const QModelIndex &old : persistent)
            moved.append(index(int(m_index.value(before.at(old.row()).id)), old.column()));
        changePersistentIndexList(persistent, moved);
        changedWhole();
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);

        for (const typename Changes::Row &row : std::as_const(changes.rows)) {
            const QModelIndex at = index(int(row.row));
            Q_EMIT dataChanged(at, at, row.roles);
        }
        return before;
    }

    QList<Item> m_items;
    QHash<QString, qsizetype> m_index;
    quint64 m_version = 0;
    // The single-row edits (version, row) since version m_editsSince.
    QList<std::pair<quint64, qsizetype>> m_edits;
    quint64 m_editsSince = 0;
};
