// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAEntityRooms.h"

#include <QAnyStringView>
#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// A fixed seed: the hashes are compared with those of later look-ups.
quint32 hashOf(QStringView entityId)
{
    return quint32(qHash(entityId, 0));
}

} // namespace

void HAEntityRooms::Builder::add(const QString &entityId, const HARoom &room)
{
    // An area's entities come one after another with the same room.
    auto index = qsizetype(m_rooms.size()) - 1;
    if (index < 0 || !m_rooms.at(index).sameRoom(room)) {
        const auto known =
            std::find_if(m_rooms.cbegin(), m_rooms.cend(), [&](const HARoom &given) { return given.sameRoom(room); });
        index = known - m_rooms.cbegin();
        if (known == m_rooms.cend()) {
            index = m_rooms.size();
            m_rooms.append(room);
        }
    }
    m_pending.push_back({entityId, hashOf(entityId), quint32(index)});
}

HAEntityRooms HAEntityRooms::Builder::finish()
{
    // By hash, then id; a stable sort keeps an id's rooms in the order given,
    // so the last of each run of one id is the one that holds.
    std::stable_sort(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
        if (a.hash != b.hash)
            return a.hash < b.hash;
        return QStringView(a.entityId).compare(QStringView(b.entityId)) < 0;
    });
    std::vector<Pending> kept;
    kept.reserve(m_pending.size());
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const bool lastOfItsId = i + 1 == m_pending.size() || m_pending[i + 1].entityId != m_pending[i].entityId;
        if (lastOfItsId)
            kept.push_back(std::move(m_pending[i]));
    }
    m_pending.clear();

    // Only rooms some entity is still in, in the order first given.
    std::vector<qsizetype> newIndex(std::size_t(m_rooms.size()), -1);
    for (const Pending &pending : kept)
        newIndex[pending.room] = 0;
    HAEntityRooms result;
    for (qsizetype i = 0; i < m_rooms.size(); ++i) {
        if (newIndex[std::size_t(i)] == 0) {
            newIndex[std::size_t(i)] = result.m_rooms.size();
            result.m_rooms.append(m_rooms.at(i));
        }
    }

    result.m_entries.reserve(qsizetype(kept.size()));
    for (const Pending &pending : kept) {
        if (!QStringView(pending.entityId).isValidUtf16()) {
            result.m_malformedIds.append({pending.entityId, quint32(newIndex[pending.room])});
            continue;
        }
        const QByteArray id = pending.entityId.toUtf8();
        if (qsizetype(result.m_ids.size()) + id.size() > qsizetype(std::numeric_limits<quint32>::max()))
            break; // beyond any real installation: the rest stay unplaced
        result.m_entries.append(Entry{pending.hash, quint32(result.m_ids.size()), quint32(newIndex[pending.room])});
        result.m_ids.append(id);
    }
    result.m_ids.squeeze();
    m_rooms.clear();
    return result;
}

HAEntityRooms::HAEntityRooms(std::initializer_list<std::pair<QString, HARoom>> pairs)
{
    Builder builder;
    for (const auto &[entityId, room] : pairs)
        builder.add(entityId, room);
    *this = builder.finish();
}

QUtf8StringView HAEntityRooms::idAt(qsizetype index) const
{
    const qsizetype begin = m_entries.at(index).offset;
    const qsizetype end = index + 1 < m_entries.size() ? qsizetype(m_entries.at(index + 1).offset) : m_ids.size();
    return QUtf8StringView(m_ids.constData() + begin, end - begin);
}

const HARoom *HAEntityRooms::find(QStringView entityId) const
{
    const quint32 hash = hashOf(entityId);
    const auto first = std::lower_bound(m_entries.cbegin(), m_entries.cend(), hash,
                                        [](const Entry &entry, quint32 value) { return entry.hash < value; });
    for (auto it = first; it != m_entries.cend() && it->hash == hash; ++it) {
        if (QAnyStringView::equal(entityId, idAt(it - m_entries.cbegin())))
            return &m_rooms.at(it->room);
    }
    for (const auto &[id, room] : m_malformedIds) {
        if (id == entityId)
            return &m_rooms.at(room);
    }
    return nullptr;
}

HARoom HAEntityRooms::value(QStringView entityId, const HARoom &fallback) const
{
    const HARoom *room = find(entityId);
    return room ? *room : fallback;
}

QList<std::pair<QString, HARoom>> HAEntityRooms::pairs() const
{
    QList<std::pair<QString, HARoom>> result;
    result.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        result.append({idAt(i).toString(), m_rooms.at(m_entries.at(i).room)});
    for (const auto &[id, room] : m_malformedIds)
        result.append({id, m_rooms.at(room)});
    return result;
}
