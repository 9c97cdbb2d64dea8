// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge/LiveUpdateBuffer.h"

#include "model/HAJson.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> entityIdOf(const QJsonObject &state)
{
    return HAJson::text(state, u"entity_id");
}

} // namespace

qsizetype LiveUpdateBuffer::append(QJsonObject state)
{
    m_pending.append(std::move(state));
    return m_pending.size();
}

void LiveUpdateBuffer::removeEntity(const QString &entityId)
{
    m_pending.removeIf([&](const QJsonObject &state) { return entityIdOf(state) == entityId; });
}

LiveUpdateBuffer::Batch LiveUpdateBuffer::take()
{
    Batch batch;
    QHash<QString, qsizetype> position;
    for (QJsonObject &state : m_pending) {
        const std::optional<QString> id = entityIdOf(state);
        if (!id)
            continue;
        if (id->startsWith("scene."_L1)) {
            batch.scenes.append({*id, std::move(state)});
            continue;
        }
        const auto known = position.constFind(*id);
        if (known != position.cend()) {
            batch.devices[known.value()].second = std::move(state);
        } else {
            position.insert(*id, batch.devices.size());
            batch.devices.append({*id, std::move(state)});
        }
    }
    m_pending.clear();
    return batch;
}
