// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HARoom.h"

#include "model/KeywordRule.h"
#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace {

QString favoritesName()
{
    return L10n::t(u"Favoritos"_s, u"Favorites"_s);
}

QString unassignedName()
{
    return L10n::t(u"Sem cômodo"_s, u"No room"_s);
}

} // namespace

HARoom HARoom::favorites()
{
    return {favoritesId, favoritesName()};
}

HARoom HARoom::unassigned()
{
    return {unassignedId, unassignedName()};
}

QString HARoom::displayName() const
{
    if (isFavorites())
        return favoritesName();
    if (isUnassigned())
        return unassignedName();
    return name;
}

QString HARoom::iconSystemName() const
{
    if (isFavorites())
        return u"star.fill"_s;
    if (isUnassigned())
        return u"tray.fill"_s;

    static const QList<KeywordRule> rules{
        {{u"jantar"_s, u"dining"_s}, u"fork.knife"_s},
        {{u"tv"_s, u"estar"_s, u"living"_s}, u"tv.fill"_s},
        {{u"escritorio"_s, u"escritório"_s, u"office"_s}, u"desktopcomputer"_s},
        {{u"quarto"_s, u"bedroom"_s}, u"bed.double.fill"_s},
        {{u"cozinha"_s, u"kitchen"_s}, u"flame.fill"_s},
        {{u"serviço"_s, u"servico"_s, u"laundry"_s}, u"washer.fill"_s},
        {{u"garagem"_s, u"garage"_s}, u"car.fill"_s},
        {{u"banheiro"_s, u"bath"_s}, u"shower.fill"_s},
    };
    return KeywordRule::firstMatch(rules, id + u' ' + name, u"house.fill"_s);
}

size_t qHash(const HARoom &room, size_t seed) noexcept
{
    return qHashMulti(seed, room.id, room.name);
}
