// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/CommandStatusLine.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

QString CommandStatusLine::text() const
{
    switch (kind) {
    case Kind::Sending:
        return L10n::t(u"Enviando…"_s, u"Sending…"_s);
    case Kind::AwaitingConfirmation:
        return L10n::t(u"Aguardando confirmação…"_s, u"Awaiting confirmation…"_s);
    case Kind::Failed:
        return failureMessage;
    }
    return failureMessage;
}
