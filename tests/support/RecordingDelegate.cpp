// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecordingDelegate.h"

using namespace Qt::Literals::StringLiterals;

void RecordingDelegate::clientDidAuthenticate(const QString &host)
{
    record(u"authenticate "_s + host);
}

void RecordingDelegate::clientDidFailAuthentication()
{
    record(u"failAuthentication"_s);
}

void RecordingDelegate::clientDidReceiveStateUpdate(const QJsonObject &state)
{
    updates.append(state);
    record(u"update "_s + state.value(u"entity_id"_s).toString());
}

void RecordingDelegate::clientDidRemoveEntity(const QString &entityId)
{
    record(u"remove "_s + entityId);
}

void RecordingDelegate::clientDidDisconnect()
{
    record(u"disconnect"_s);
}

void RecordingDelegate::record(const QString &call)
{
    calls.append(call);
    if (onCall)
        onCall(call);
}
