// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/PopoverTexts.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace PopoverTexts {

// Builds the popover frame's labels, each on the call itself, by handing L10n::t the Portuguese
// text first and the English one second. Nothing is stored, so a label already fetched keeps its
// language until it is asked for again.
QString refreshHelp()
{
    return L10n::t(u"Atualizar estados do Home Assistant"_s, u"Refresh Home Assistant states"_s);
}

QString settingsHelp()
{
    return L10n::t(u"Configurações do Home Assistant"_s, u"Home Assistant settings"_s);
}

QString searchHelp()
{
    return L10n::t(u"Filtrar dispositivos"_s, u"Search devices"_s);
}

QString demoCardMessage()
{
    return L10n::t(u"Demonstração — nenhum dispositivo real é controlado"_s,
                   u"Demo — no real devices are controlled"_s);
}

QString demoCardButton()
{
    return L10n::t(u"Conectar ao Home Assistant"_s, u"Connect to Home Assistant"_s);
}

QString connectionBannerButton()
{
    return L10n::t(u"Conectar"_s, u"Connect"_s);
}

QString activeDevices(int count)
{
    // The number is put before the translated tail, whose leading space must stay to separate
    // them: 3 gives "3 active devices". QString::number adds no digit grouping, so 1200 stays
    // "1200".
    return QString::number(count) + L10n::t(u" dispositivos ativos"_s, u" active devices"_s);
}

QString openHomeAssistantLink()
{
    return L10n::t(u"Abrir Home Assistant ↗"_s, u"Open Home Assistant ↗"_s);
}

QString searchPlaceholder()
{
    return L10n::t(u"Buscar ou comandar (ex: sala 50, apagar tudo)..."_s,
                   u"Search or command (e.g. living 50, turn off all)..."_s);
}

QString cancel()
{
    return L10n::t(u"Cancelar"_s, u"Cancel"_s);
}

} // namespace PopoverTexts
