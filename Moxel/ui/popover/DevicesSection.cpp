// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/DevicesSection.h"

#include "model/IsolatedText.h"
#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace DevicesSection {

// Picks what the devices block shows from the number of listed devices and the loading flag, and
// composes its texts from Portuguese and English pairs. Listed devices win over loading, so the
// loading state can appear only with a count of 0.
Body body(int listedCount, bool isLoading)
{
    if (listedCount > 0)
        return Body::Grid;
    return isLoading ? Body::Loading : Body::Empty;
}

QString title(const HARoom &selectedRoom)
{
    return L10n::t(u"Iluminação & Dispositivos — "_s, u"Lighting & Devices — "_s) +
           IsolatedText::name(selectedRoom.displayName());
}

QString countText(int listedCount)
{
    // The singular is spelled alike in both languages and needs no pair. Zero takes the plural,
    // giving "0 itens" or "0 items".
    const QString noun = listedCount == 1 ? u"item"_s : L10n::t(u"itens"_s, u"items"_s);
    return QString::number(listedCount) + u" "_s + noun;
}

QString emptyText(bool searchVisible)
{
    if (searchVisible)
        return L10n::t(u"Nenhum dispositivo encontrado"_s, u"No devices found"_s);
    return L10n::t(u"Nenhum dispositivo neste cômodo. Use a busca ou escolha outro cômodo."_s,
                   u"No devices in this room. Search or choose another room."_s);
}

QString loadingText()
{
    return L10n::t(u"Carregando dispositivos…"_s, u"Loading devices…"_s);
}

} // namespace DevicesSection
