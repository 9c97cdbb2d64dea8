// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/state/DeviceCommandStatus.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

QString DeviceCommandStatus::label() const
{
    switch (m_kind) {
    case Kind::Failed:
        return m_message;
    case Kind::Sending:
        return L10n::t(u"Enviando…"_s, u"Sending…"_s);
    case Kind::AwaitingConfirmation:
        return L10n::t(u"Aguardando confirmação…"_s, u"Awaiting confirmation…"_s);
    }
    return {};
}
