// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/commands/OutstandingEdits.h"

void OutstandingEdits::add(const QString &id, Edit edit)
{
    QList<Edit> &edits = m_edits[id];
    edits.removeIf([control = edit.control](const Edit &older) { return older.control == control; });
    edits.append(std::move(edit));
}

HADeviceItem OutstandingEdits::over(const QString &id, HADeviceItem reported) const
{
    const auto edits = m_edits.constFind(id);
    if (edits == m_edits.cend())
        return reported;
    for (const Edit &edit : edits.value())
        edit.apply(reported);
    return reported;
}

HADeviceItem OutstandingEdits::newestOver(const QString &id, HADeviceItem reported) const
{
    const auto edits = m_edits.constFind(id);
    if (edits != m_edits.cend() && !edits->isEmpty())
        edits->last().apply(reported);
    return reported;
}
