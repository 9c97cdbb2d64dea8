// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StateObjects.h"

QJsonArray objectsOf(const HAStateList &states)
{
    QJsonArray objects;
    for (qsizetype i = 0; i < states.size(); ++i)
        objects.append(states.object(i));
    return objects;
}
