// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <utility>

// The live states that arrived and wait for the next flush. A burst of
// events is applied as one batch: the first waits at most flushDelay, and a
// batch of flushThreshold is flushed at once.
class LiveUpdateBuffer
{
public:
    static constexpr std::chrono::milliseconds flushDelay{35};
    static constexpr qsizetype flushThreshold = 40;

    using Entry = std::pair<QString, QJsonObject>; // entity id, state object

    // One flush's work: every scene state in arrival order (scenes are not
    // coalesced), and the last state of every other entity.
    struct Batch {
        QList<Entry> scenes;
        QList<Entry> devices; // in the order each entity first arrived
        [[nodiscard]] bool isEmpty() const { return scenes.isEmpty() && devices.isEmpty(); }
    };

    // Returns how many states now wait.
    qsizetype append(QJsonObject state);
    // Drops the waiting states of one entity, keeping the others in order.
    void removeEntity(const QString &entityId);
    void clear() { m_pending.clear(); }
    [[nodiscard]] qsizetype size() const { return m_pending.size(); }
    [[nodiscard]] bool isEmpty() const { return m_pending.isEmpty(); }

    // Empties the buffer into one batch. States without a text "entity_id"
    // are dropped here.
    [[nodiscard]] Batch take();

private:
    QList<QJsonObject> m_pending;
};
